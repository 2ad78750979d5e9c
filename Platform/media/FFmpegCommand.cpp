/*
 * Starts an FFmpeg run through an entry point looked up in the media encoding module, or reports a
 * failed lookup to the log handler and then the completion, both before returning.
 */
#include "Platform/media/FFmpegCommand.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"
#include "Platform/memory/AllocatorSettings.h"

#include <memory>

namespace orvel {

namespace {

// What is left of a run that could not start.
class EndedExecution final : public FFmpegExecution {
public:
    void cancel() override {}
};

} // namespace

std::shared_ptr<FFmpegExecution> executeFFmpegAsync(const QStringList& arguments, FFmpegCallbacks callbacks)
{
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto execute = MediaEncodingModule::module().function<MediaEncodingModule::ExecuteFFmpeg>(
        MediaEncodingModule::executeFFmpeg);
    if (execute.isFailure()) {
        const QString line = QStringLiteral("FFmpeg is not available: ") + execute.error();
        if (callbacks.log)
            callbacks.log(line);
        if (callbacks.completion)
            callbacks.completion(FFmpegExecutionResult{FFmpegReturnCode{1}, line});
        // Not null, so the caller may cancel a run that never started.
        return std::make_shared<EndedExecution>();
    }
    // A run's pictures are megabytes each, allocated and freed frame after frame.
    auto largeBlocks = std::make_shared<LargeBlocksFromTheHeaps>();
    // The wrapper keeps largeBlocks alive until the caller's completion has returned, then lets go
    // of it. It is set even when the caller gave no completion, since the release depends on it.
    callbacks.completion = [completion = std::move(callbacks.completion),
                            largeBlocks = std::move(largeBlocks)](const FFmpegExecutionResult& result) mutable {
        if (completion)
            completion(result);
        largeBlocks.reset();
    };
    return execute.value()(arguments, MediaModuleTexts::owning(std::move(callbacks)));
}

} // namespace orvel
