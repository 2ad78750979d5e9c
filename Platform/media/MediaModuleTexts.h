#pragma once

#include "Platform/media/FFmpegCommand.h"
#include "Platform/media/MovieExport.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/SoundInput.h"

#include <functional>
#include <memory>

namespace orvel {

// Every text the media encoding module hands to the program is copied into
// memory of the program's own as it leaves the module: a text made of the
// module's file (a QStringLiteral, or a QString sharing one) points into it,
// and the module is unloaded once unused while the program keeps its texts
// (in an alert, a log line, the next recording's error). Each way out of the
// module goes through these, so that no text of it can outlive the file.
namespace MediaModuleTexts {

QString owned(const QString& text);
MovieWriterError owned(MovieWriterError error);
MicrophoneError owned(MicrophoneError error);
DevicePipelineError owned(DevicePipelineError error);
FFmpegExecutionResult owned(FFmpegExecutionResult result);
MovieExportResult owned(MovieExportResult result);

template <typename T, typename E>
Result<T, E> owned(Result<T, E> result)
{
    if (result.isSuccess())
        return result;
    return Result<T, E>::failure(owned(result.error()));
}

// The handler, given owned copies of what the module hands it; none for none.
template <typename Argument>
std::function<void(Argument)> owning(std::function<void(Argument)> handler)
{
    if (!handler)
        return {};
    return [handler = std::move(handler)](Argument argument) { handler(owned(std::forward<Argument>(argument))); };
}

FFmpegCallbacks owning(FFmpegCallbacks callbacks);

// The module's object, whose texts reach its caller as owned copies.
std::unique_ptr<MovieWriter> owning(std::unique_ptr<MovieWriter> writer);
std::unique_ptr<SoundInput> owning(std::unique_ptr<SoundInput> input);
std::unique_ptr<DevicePipeline> owning(std::unique_ptr<DevicePipeline> pipeline);

} // namespace MediaModuleTexts

} // namespace orvel
