#pragma once

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/recording/SoundInput.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace orvel {

// Buffers of a microphone, read on a thread of their own and delivered one at
// a time on a serial queue, as long as the source gives them: 20 ms or the
// seconds of a source that hands its sound over in blocks.
class MicrophoneSource {
public:
    static constexpr const char* deliveryQueueLabel = "com.AudioRecorder.SampleBuffer";

    using BufferHandler = std::function<void(AudioBuffer)>;
    // The source stopped by itself; no buffer follows.
    using StopHandler = std::function<void(MicrophoneError)>;

    // The sound server's source of that name (the microphone's id). PulseAudio
    // comes with the media module, on first use.
    static Result<std::unique_ptr<MicrophoneSource>, MicrophoneError> open(const QString& sourceName);
    // The name of the sound server's default source, the microphone the
    // desktop chose; none when the server names none or does not answer.
    // Waits for the server: not on the main thread.
    static std::optional<QString> defaultSourceName();

    explicit MicrophoneSource(std::unique_ptr<SoundInput> input);
    ~MicrophoneSource();

    MicrophoneSource(const MicrophoneSource&) = delete;
    MicrophoneSource& operator=(const MicrophoneSource&) = delete;

    void start(BufferHandler onBuffer, StopHandler onStop);
    // When it returns, no buffer and no stop is delivered any more. Also from
    // the delivery queue.
    void stop();

private:
    void readBuffers();

    std::unique_ptr<SoundInput> m_input;
    BufferHandler m_onBuffer;
    StopHandler m_onStop;
    SerialQueue m_delivery{QString::fromLatin1(deliveryQueueLabel)};
    std::thread m_reader;
    std::atomic<bool> m_stopping = false;
};

} // namespace orvel
