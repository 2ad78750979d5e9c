#pragma once

#include "app/recording/AnyScreenRecorder.h"
#include "app/recording/AudioRecorder.h"
#include "app/recording/RecorderQueues.h"
#include "app/recording/ScreenRecordingManagerAssembler.h"
#include "app/recording/ShareableContent.h"
#include "app/recording/SoundWaitAtTheStop.h"
#include "app/recording/StreamOutput.h"

#include "Platform/recording/ScreenFrameSource.h"

#include <chrono>
#include <memory>

namespace orvel {

// Records a rectangle of a display into a movie: the screen's frames and the
// microphone's buffers go through the stream output into the movie writer.
// Everything is opened while the recorder is made, so that starting only
// starts the frames. Main thread; frames arrive on the frame source's queue,
// microphone buffers on the audio recorder's.
class ModernScreenRecorder final : public AnyScreenRecorder {
public:
    // What a recording is made of; destroyed from the frames up to the writer.
    struct Parts {
        std::unique_ptr<MovieWriter> writer;
        std::unique_ptr<StreamOutput> streamOutput;
        std::shared_ptr<AudioRecorder> audioRecorder;
        std::unique_ptr<ScreenFrameSource> stream;
        // What the frames show.
        RecordedArea area;
    };

    // Opens the microphone (when one is chosen), the movie and the frame
    // source away from the main thread; the recorder, or the first failure,
    // comes back on the main thread. A failure leaves no movie behind.
    static void create(const ModernScreenRecorderInput& input, bool highlightMouseClicks,
        MouseHighligtherView* clickHighlighter, const ShareableContent& content,
        ScreenRecordingManagerAssembler::RecorderCreated created);

    ModernScreenRecorder(const ModernScreenRecorderInput& input, Parts parts);
    ~ModernScreenRecorder() override;

    void setDelegate(ScreenRecorderDelegate* delegate) override { m_delegate = delegate; }
    ScreenRecorderState state() const override { return m_state; }
    QRectF selectionRectangle() const override { return m_input.selectionRectangle; }
    QScreen* screen() const override { return m_input.screen; }
    bool isRecording() const override { return m_state == ScreenRecorderState::recording; }

    void start(StartCompletion completion) override;
    void stop() override;
    void abort(std::function<void()> completion) override;
    void pause() override;
    void resume() override;

    // Frames the source could not hand over in time.
    int droppedFrames() const { return m_parts.stream->droppedFrames(); }

    // How long a stop waits at most for the sound of the picture's last
    // moments: as long as the microphone has held its sound back (see
    // SoundWaitAtTheStop), up to the bound a sound server is given to answer.
    static constexpr std::chrono::milliseconds longestWaitForTheSoundAtTheEnd{MicrophoneError::answerBound};

private:
    // Reads the screen from now on, the first frame starting the movie.
    void startFrames();
    // Ends the frames, then, once the microphone's sound has caught up with
    // them, the microphone and the movie; the movie's verdict comes on the
    // main thread, to the last caller.
    void finish(std::function<void(Result<void, RecordingError>)> completion);
    void settleWholeBlocksUntilTheMovieCloses();
    void closeMovieAt(HostTime end);
    void report(std::function<void(ScreenRecorderDelegate&)> event);

    const ModernScreenRecorderInput m_input;
    Parts m_parts;
    ScreenRecorderDelegate* m_delegate = nullptr;
    ScreenRecorderState m_state = ScreenRecorderState::notRecording;
    bool m_finishing = false;
    bool m_movieClosing = false;
    // Who hears the movie's verdict once it is closed, and the verdict then.
    std::function<void(Result<void, RecordingError>)> m_whenMovieClosed;
    std::optional<Result<void, RecordingError>> m_closedMovie;
    SoundWaitAtTheStop m_soundWait;
    GuardedMainQueue m_mainQueue;
};

} // namespace orvel
