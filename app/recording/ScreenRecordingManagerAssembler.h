#pragma once

#include "app/recording/ScreenRecordingManager.h"
#include "app/recording/WebcamSourceView.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace orvel {

// The two ways of recording. ORVEL_RECORDER names one: "stream" (the
// default) or "x11grab".
enum class RecorderKind { stream, x11grab };

// Any value but "x11grab", an empty or missing one included, is the stream recorder.
RecorderKind recorderKindNamed(const QByteArray& name);
RecorderKind recorderKindFromEnvironment();

// What the stream recorder takes: its rectangle has the top-left origin.
struct ModernScreenRecorderInput {
    QString destination;
    QPointer<QScreen> screen;
    QRectF selectionRectangle;
    std::optional<CaptureDevice> audioDevice;
    VideoQuality quality = VideoQuality::medium;
    // The audio device already read, when it was opened before the recorder.
    std::shared_ptr<AudioRecorder> openedMicrophone;
};

// Builds the recording manager around the recorder chosen. The recorders
// come from creation functions: the stream recorder's is asynchronous and may
// fail (it opens the movie and the sources first), the x11grab recorder's
// cannot fail (it opens everything when it starts). Main thread.
class ScreenRecordingManagerAssembler {
public:
    using RecorderCreated = std::function<void(Result<std::unique_ptr<AnyScreenRecorder>, RecordingError>)>;
    using CreateModernScreenRecorder = std::function<void(const ModernScreenRecorderInput& input,
        bool highlightMouseClicks, MouseHighligtherView* clickHighlighter, RecorderCreated created)>;
    // Takes the options whole; the recorder crops by the bottom-left rectangle.
    using CreateScreenRecorder = std::function<std::unique_ptr<AnyScreenRecorder>(const RecordingOptions& options)>;
    using ManagerAssembled = std::function<void(Result<std::unique_ptr<ScreenRecordingManager>, RecordingError>)>;

    ScreenRecordingManagerAssembler(RecorderKind kind, CreateModernScreenRecorder createModernScreenRecorder,
        CreateScreenRecorder createScreenRecorder);

    // The manager comes back through the completion, on the main thread,
    // without an events handler; a failed creation is passed on unchanged.
    void assemble(const RecordingOptions& options, MouseHighligtherView* clickHighlighter,
        ManagerAssembled assembled) const;

private:
    RecorderKind m_kind;
    CreateModernScreenRecorder m_createModernScreenRecorder;
    CreateScreenRecorder m_createScreenRecorder;
};

} // namespace orvel
