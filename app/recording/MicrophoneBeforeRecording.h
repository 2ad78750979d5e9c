#pragma once

#include "app/recording/AudioRecorder.h"
#include "app/recording/RecorderQueues.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The microphone of a recording to come, opened and read from the moment the
// recording is asked for, so that its sound is there when the countdown ends:
// a sound server can take a second or two to hand a new stream its first
// samples. Its buffers go nowhere until a recorder takes it over. Main thread;
// the microphone is opened on the recorders' preparation queue.
class MicrophoneBeforeRecording {
public:
    using Opened = Result<std::shared_ptr<AudioRecorder>, RecordingError>;

    explicit MicrophoneBeforeRecording(const CaptureDevice& device);

    const CaptureDevice& device() const { return m_device; }

    MicrophoneBeforeRecording(const MicrophoneBeforeRecording&) = delete;
    MicrophoneBeforeRecording& operator=(const MicrophoneBeforeRecording&) = delete;

    // Runs once the microphone reads, or could not be opened: on the main
    // thread, never inside the call, and not once this object is gone (which
    // the action may make it). A later call replaces one still waiting.
    void whenOpened(std::function<void(Opened)> opened);

private:
    void didOpen(Opened opened);
    void tellWaiting();

    const CaptureDevice m_device;
    std::optional<Opened> m_opened;
    std::function<void(Opened)> m_waiting;
    GuardedMainQueue m_mainQueue;
};

} // namespace orvel
