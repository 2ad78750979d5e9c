#include "Platform/media/MediaEncodingModule.h"

namespace orvel::MediaEncodingModule {

namespace {

// A recording or a conversion seldom follows another within this time; the
// program that idles after one holds none of the libraries it loaded.
constexpr std::chrono::seconds kKeepTimeWhenUnused(30);

} // namespace

LoadableModule& module()
{
    static LoadableModule& loaded =
        LoadableModule::lastingUnloadedWhenUnused(QString::fromLatin1(fileName), kKeepTimeWhenUnused, liveObjects);
    return loaded;
}

} // namespace orvel::MediaEncodingModule
