/*
 * Passes an upload to the function exported by a module that loads on first use, and blocks until
 * it returns.
 */
#include "Platform/network/FilePut.h"

#include "Platform/network/FileTransferModule.h"

namespace orvel {

namespace FileTransferModule {

LoadableModule& module()
{
    static LoadableModule& loaded = LoadableModule::lasting(QString::fromLatin1(fileName));
    return loaded;
}

} // namespace FileTransferModule

FilePutOutcome putFile(const FilePutRequest& request, const FilePutProgress& progress)
{
    auto send = FileTransferModule::module().function<FileTransferModule::PutFile>(FileTransferModule::putFile);
    // A missing module or symbol comes back as an outcome, whose ending is failed by default.
    if (send.isFailure()) {
        FilePutOutcome outcome;
        outcome.errorMessage = send.error();
        return outcome;
    }
    return send.value()(request, progress);
}

} // namespace orvel
