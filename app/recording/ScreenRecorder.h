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
    // The pipeline finishes by itself: nothing to do.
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
    // Asked for while the pipeline was being opened.
    bool m_stopAsked = false;
    bool m_pauseAsked = false;
    // The input that failed under the recording, which the finish reports.
    std::optional<DevicePipelineError> m_stoppedByItself;
    GuardedMainQueue m_mainQueue;
};

} // namespace orvel
