/*
 * Picks the recorder and wraps it in a manager. The x11grab branch calls the completion before
 * assemble returns; the stream branch calls it when its creation function reports a recorder or an
 * error. The caller has to set the events handler before starting the manager, or the announcement
 * of the start is lost.
 */
#include "app/recording/ScreenRecordingManagerAssembler.h"

namespace orvel {

// The match is exact and case-sensitive: "x11grab" gives the x11grab recorder, "X11grab" the
// stream one.
RecorderKind recorderKindNamed(const QByteArray& name)
{
    return name == "x11grab" ? RecorderKind::x11grab : RecorderKind::stream;
}

RecorderKind recorderKindFromEnvironment()
{
    return recorderKindNamed(qgetenv("ORVEL_RECORDER"));
}

ScreenRecordingManagerAssembler::ScreenRecordingManagerAssembler(RecorderKind kind,
    CreateModernScreenRecorder createModernScreenRecorder, CreateScreenRecorder createScreenRecorder)
    : m_kind(kind), m_createModernScreenRecorder(std::move(createModernScreenRecorder)),
      m_createScreenRecorder(std::move(createScreenRecorder))
{
}

void ScreenRecordingManagerAssembler::assemble(const RecordingOptions& options, MouseHighligtherView* clickHighlighter,
    ManagerAssembled assembled) const
{
    using Assembled = Result<std::unique_ptr<ScreenRecordingManager>, RecordingError>;
    if (m_kind == RecorderKind::x11grab) {
        // FFmpeg's screen device cannot mark clicks: the overlay draws them
        // over the screen it records, as it does for the stream recorder.
        if (clickHighlighter)
            clickHighlighter->setNeedHighlightMouseDuringRecording(options.highlightMouseClicks);
        // FFmpeg's pipeline opens the microphone itself: one read before is
        // closed rather than kept alongside.
        RecordingOptions ownMicrophone = options;
        // Only the copy gives up its share of the microphone; the caller's options keep theirs.
        ownMicrophone.openedMicrophone.reset();
        assembled(Assembled::success(std::make_unique<ScreenRecordingManager>(m_createScreenRecorder(ownMicrophone))));
        return;
    }
    // Only the top-left rectangle goes into this input. The click highlighting is handed to the
    // creation function as separate arguments instead of being set here.
    const ModernScreenRecorderInput input {options.destinationPath, options.screen,
        options.selectionRectangle.topLeftOrigin, options.audioDevice, options.quality, options.openedMicrophone};
    m_createModernScreenRecorder(input, options.highlightMouseClicks, clickHighlighter,
        [assembled = std::move(assembled)](Result<std::unique_ptr<AnyScreenRecorder>, RecordingError> created) mutable {
            if (created.isFailure()) {
                assembled(Assembled::failure(created.error()));
                return;
            }
            // The recorder has a single owner, so it is moved out of the result and into the
            // manager.
            assembled(Assembled::success(std::make_unique<ScreenRecordingManager>(std::move(created).value())));
        });
}

} // namespace orvel
