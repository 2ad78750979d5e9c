#pragma once

#include "app/recording/RecordingError.h"

#include "app/core/settings/CaptureDevice.h"

#include "Platform/recording/MicrophoneSource.h"

#include <functional>
#include <memory>
#include <mutex>

namespace orvel {

// The chosen microphone of a recording: read from the sound server from the
// recording's preparation to its end, every buffer handed to the listener on
// the queue "com.AudioRecorder.SampleBuffer". The sound server either gives the
// source or says why not; nobody is ever asked.
class AudioRecorder {
public:
    using SamplesListener = std::function<void(const AudioBuffer&)>;
    // The microphone went away while it was read.
    using StopListener = std::function<void(const RecordingError&)>;

    AudioRecorder() = default;
    ~AudioRecorder();

    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Opens the sound server's source whose name is the device's id; its
    // errors name the device as the menu does. Waits for the sound server:
    // not on the main thread.
    Result<void, RecordingError> setup(const CaptureDevice& device);
    // Takes effect at once, also while running; without one the buffers are dropped.
    void setSamplesListener(SamplesListener listener);
    // Fails before a successful set-up; a second start changes nothing.
    Result<void, RecordingError> start(StopListener onStop = {});
    // Takes effect at once, also while running: a recorder takes over a
    // microphone that was started before it.
    void setStopListener(StopListener onStop);
    bool isRunning() const { return m_running; }
    // When it returns, no buffer is handed over any more.
    void stop();

private:
    std::unique_ptr<MicrophoneSource> m_source;
    QString m_listedName; // as the menu names the microphone
    std::mutex m_listenerMutex;
    SamplesListener m_samplesListener;
    StopListener m_stopListener;
    bool m_running = false;
};

} // namespace orvel
