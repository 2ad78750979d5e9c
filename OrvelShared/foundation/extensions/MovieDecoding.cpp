#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include "Platform/modules/LoadableModule.h"

#include <QFile>
#include <QtGlobal>

#include <atomic>

namespace orvel {

namespace {

// An address in this library, beside which the module lies.
const char kThisLibrary = 0;

LoadableModule& decodingModule()
{
    static LoadableModule module(QString::fromLatin1(MovieDecodingModule::fileName), &kThisLibrary);
    return module;
}

template<class Function>
Function* entryPoint(const char* name)
{
    const Result<Function*, QString> function = decodingModule().function<Function>(name);
    if (function.isFailure()) {
        // Told once: every movie after the first fails the same way.
        static std::atomic<bool> told = false;
        if (!told.exchange(true))
            qWarning("%s", qUtf8Printable(function.error()));
        return nullptr;
    }
    return function.value();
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
