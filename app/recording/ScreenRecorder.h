#pragma once

#include "app/recording/AnyScreenRecorder.h"
#include "app/recording/RecorderQueues.h"

#include "Platform/recording/DevicePipeline.h"

#include <memory>

namespace orvel {

// Records a rectangle of a display into a movie through the x11grab device
// pipeline, which reads, encodes and writes on a thread of its own. Made at
// once; the pipeline is opened when the recording starts. Main thread.
class ScreenRecorder final : public AnyScreenRecorder {
public:
    explicit ScreenRecorder(const RecordingOptions& options);
    ~ScreenRecorder() override;

    void setDelegate(ScreenRecorderDelegate* delegate) override { m_delegate = delegate; }
    ScreenRecorderState state() const override { return m_state; }
    // With the bottom-left origin.
    QRectF selectionRectangle() const override { return m_options.selectionRectangle.bottomLeftOrigin; }
    QScreen* screen() const override { return m_options.screen; }
    // Always: a stop is always passed on to the pipeline.
    bool isRecording() const override { return true; }

    // A failure to open the pipeline comes through the completion.
    void start(StartCompletion completion) override;
    // Before the pipeline is open, a stop, pause or resume waits for it.
    void stop() override;
    // Stops the pipeline as a stop does; the completion runs once the movie
    // is closed, instead of the finish's report.
    void abort(std::function<void()> completion) override;
    void pause() override;
    void resume() override;

private:
    void run(std::unique_ptr<DevicePipeline> pipeline);
    void finished(const Result<void, DevicePipelineError>& result);

    const RecordingOptions m_options;
    ScreenRecorderDelegate* m_delegate = nullptr;
    ScreenRecorderState m_state = ScreenRecorderState::notRecording;
    std::unique_ptr<DevicePipeline> m_pipeline;
    // A stop asked for, passed on to the pipeline once it is open.
    bool m_stopAsked = false;
    // Asked for while the pipeline was being opened.
    bool m_pauseAsked = false;
    // An input failed under the recording: the scene aborts it, and the
    // abort's completion, not a finish, tells that the movie is closed.
    bool m_stoppedByItself = false;
    // The pipeline is done with the movie, or never opened.
    bool m_ended = false;
    // Runs once the pipeline has finished after an abort.
    std::function<void()> m_whenAborted;
    GuardedMainQueue m_mainQueue;
};

} // namespace orvel
