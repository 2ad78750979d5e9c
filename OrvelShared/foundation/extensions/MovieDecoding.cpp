/*
 * Forwards movie reading to the entry points of the separately loaded decoding module. Both
 * functions take a hold on the module first, then look their entry point up by name and call it
 * with the path in the file system's encoding. An entry point that can't be found ends in the same
 * empty result as a file that can't be opened.
 */
#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include "Platform/modules/LoadableModule.h"

#include <QFile>

namespace orvel {

namespace {

// The thumbnails of a list of movies are read one after another; a reading
// after this long loads the module again.
constexpr std::chrono::seconds kKeepTimeWhenUnused(30);

LoadableModule& decodingModule()
{
    static LoadableModule& loaded = LoadableModule::lastingUnloadedWhenUnused(
        QString::fromLatin1(MovieDecodingModule::fileName), kKeepTimeWhenUnused, MovieDecodingModule::liveObjects);
    return loaded;
}

template<class Function>
Function* entryPoint(const char* name)
{
    return decodingModule().functionOrWarnOnce<Function>(name);
}

} // namespace

std::optional<MovieInfo> MovieDecoding::readInfo(const QString& filePath)
{
    // Taken before the lookup and kept until the return, so the module stays in use while its code
    // runs.
    const LoadableModule::Hold hold = decodingModule().hold();
    auto* read = entryPoint<MovieDecodingModule::ReadInfo>(MovieDecodingModule::readInfo);
    MovieInfo info;
    if (!read || !read(QFile::encodeName(filePath).constData(), &info))
        return std::nullopt;
    return info;
}

std::unique_ptr<MovieFrameDecoder> MovieDecoding::openFrames(const QString& filePath)
{
    const LoadableModule::Hold hold = decodingModule().hold();
    auto* open = entryPoint<MovieDecodingModule::OpenFrames>(MovieDecodingModule::openFrames);
    if (!open)
        return nullptr;
    // The decoder outlives this hold; it carries a ModuleObject, which the module's live count
    // reports.
    return std::unique_ptr<MovieFrameDecoder>(open(QFile::encodeName(filePath).constData()));
}

} // namespace orvel
