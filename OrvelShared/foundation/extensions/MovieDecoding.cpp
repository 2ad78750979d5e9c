#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include "Platform/modules/LoadableModule.h"

#include <QFile>

namespace orvel {

namespace {

LoadableModule& decodingModule()
{
    static LoadableModule module(QString::fromLatin1(MovieDecodingModule::fileName));
    return module;
}

template<class Function>
Function* entryPoint(const char* name)
{
    return decodingModule().functionOrWarnOnce<Function>(name);
}

} // namespace

std::optional<MovieInfo> MovieDecoding::readInfo(const QString& filePath)
{
    auto* read = entryPoint<MovieDecodingModule::ReadInfo>(MovieDecodingModule::readInfo);
    MovieInfo info;
    if (!read || !read(QFile::encodeName(filePath).constData(), &info))
        return std::nullopt;
    return info;
}

std::unique_ptr<MovieFrameDecoder> MovieDecoding::openFrames(const QString& filePath)
{
    auto* open = entryPoint<MovieDecodingModule::OpenFrames>(MovieDecodingModule::openFrames);
    if (!open)
        return nullptr;
    return std::unique_ptr<MovieFrameDecoder>(open(QFile::encodeName(filePath).constData()));
}

} // namespace orvel
