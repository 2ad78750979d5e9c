#pragma once

#include "Platform/media/ffmpeg/EncodingBacklog.h"
#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/MicrophoneError.h"
#include "Platform/recording/SoundInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orvel {

// Reads the microphone's stream on a thread of its own and hands its sound
// over as packets of its samples, as the sound server handed it over. A
// read waits for the next sound, for ever on a sound server that hangs: a
// stop waits for the read under way only so long, then interrupts it. The
// packets wait for the encoding thread as long as sound waits for a movie's
// encoder: a busy machine may hold that thread up for seconds, and the sound
// that came meanwhile is still placed where it was heard.
class PulseDeviceReader final : public std::enable_shared_from_this<PulseDeviceReader> {
public:
    // Takes the opened microphone over and starts reading.
    static std::shared_ptr<PulseDeviceReader> start(std::unique_ptr<SoundInput> microphone);
    ~PulseDeviceReader();

    PulseDeviceReader(const PulseDeviceReader&) = delete;
    PulseDeviceReader& operator=(const PulseDeviceReader&) = delete;

    // The packets read since the last call, which the caller then owns, each
    // stamped with the time it was read (av_gettime()) and lasting as long
    // as its samples sound, in microseconds; the error that ended the reads,
    // if one did.
    std::optional<MicrophoneError> take(std::deque<AVPacket*>& packets);
    // Ends the reads, waiting for the one under way at most the bound.
    void stop(std::chrono::milliseconds bound);
    // How many packets were read, and how many of them were left out, as
    // they came while the encoding thread was too far behind.
    int packetsRead() const { return m_waiting.offered(); }
    int packetsLeftOut() const { return m_waiting.refused(); }

private:
    explicit PulseDeviceReader(std::unique_ptr<SoundInput> microphone) : m_microphone(std::move(microphone)) {}
    void read();

    // The thread may outlive the pipeline that started it.
    ModuleObject m_counted;
    std::unique_ptr<SoundInput> m_microphone;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::deque<AVPacket*> m_packets;
    EncodingBacklog m_waiting{kMovieSoundBacklog};
    std::optional<MicrophoneError> m_error;
    std::thread m_thread;
};

} // namespace orvel
