#include "Platform/network/FilePut.h"

#include "Platform/network/FileTransferModule.h"

namespace orvel {

namespace FileTransferModule {

namespace {

// An address in this library, beside which the module lies.
const char kThisLibrary = 0;

} // namespace

LoadableModule& module()
{
    static LoadableModule loaded(QString::fromLatin1(fileName), &kThisLibrary);
    return loaded;
}

} // namespace FileTransferModule

FilePutOutcome putFile(const FilePutRequest& request, const FilePutProgress& progress)
{
    auto send = FileTransferModule::module().function<FileTransferModule::PutFile>(FileTransferModule::putFile);
    if (send.isFailure()) {
        FilePutOutcome outcome;
        outcome.errorMessage = send.error();
        return outcome;
    }
    return send.value()(request, progress);
}

} // namespace orvel
