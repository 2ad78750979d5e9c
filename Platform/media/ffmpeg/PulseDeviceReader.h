#pragma once

#include "Platform/modules/ModuleObject.h"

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

// Reads libavdevice's pulse input on a thread of its own and hands its
// packets over. Its reads wait for the next fragment whatever the flags say,
// and for ever on a sound server that hangs: a stop waits for the read under
// way only so long, then leaves the thread to end by itself, closing the
// device, once the read returns.
class PulseDeviceReader final : public std::enable_shared_from_this<PulseDeviceReader> {
public:
    // Takes the opened device over and starts reading.
    static std::shared_ptr<PulseDeviceReader> start(AVFormatContext* device);
    ~PulseDeviceReader();

    PulseDeviceReader(const PulseDeviceReader&) = delete;
    PulseDeviceReader& operator=(const PulseDeviceReader&) = delete;

    // The packets read since the last call, which the caller then owns, each
    // stamped with the time it was read (av_gettime()); the FFmpeg error that
    // ended the reads, if one did.
    std::optional<int> take(std::deque<AVPacket*>& packets);
    // Ends the reads, waiting for the one under way at most the bound.
    void stop(std::chrono::milliseconds bound);

private:
    explicit PulseDeviceReader(AVFormatContext* device) : m_device(device) {}
    void read();

    // The thread may outlive the pipeline that started it.
    ModuleObject m_counted;
    AVFormatContext* m_device;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::deque<AVPacket*> m_packets;
    std::optional<int> m_error;
    std::thread m_thread;
};

} // namespace orvel
