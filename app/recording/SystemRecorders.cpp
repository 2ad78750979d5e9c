/*
 * Binds the assembler to the two recorders: the stream recorder is handed over through a callback,
 * the other is returned directly.
 */
#include "app/recording/SystemRecorders.h"

#include "app/recording/ModernScreenRecorder.h"
#include "app/recording/RecorderQueues.h"
#include "app/recording/ScreenRecorder.h"

#include "Platform/media/MovieWriter.h"

namespace orvel {

ScreenRecordingManagerAssembler systemScreenRecordingManagerAssembler(RecorderKind kind)
{
    return ScreenRecordingManagerAssembler(kind,
        [](const ModernScreenRecorderInput& input, bool highlightMouseClicks, MouseHighligtherView* clickHighlighter,
            ScreenRecordingManagerAssembler::RecorderCreated created) {
            ModernScreenRecorder::create(input, highlightMouseClicks, clickHighlighter, ScreenListContent(),
                std::move(created));
        },
        [](const RecordingOptions& options) { return std::make_unique<ScreenRecorder>(options); });
}

void prepareRecorders()
{
    // The work is queued and the call returns without its result, so a caller can't take the load
    // as done afterwards.
    recorderPreparationQueue().async([] { prepareMovieWriting(); });
}

} // namespace orvel
