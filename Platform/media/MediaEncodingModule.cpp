#include "Platform/media/MediaEncodingModule.h"

namespace orvel::MediaEncodingModule {

namespace {

// An address in this library, beside which the module lies.
const char kThisLibrary = 0;

} // namespace

LoadableModule& module()
{
    static LoadableModule loaded(QString::fromLatin1(fileName), &kThisLibrary);
    return loaded;
}

} // namespace orvel::MediaEncodingModule
