#include "Platform/media/ffmpeg/PulseDeviceReader.h"

#include <pthread.h>

extern "C" {
#include <libavutil/time.h>
}

namespace orvel {

std::shared_ptr<PulseDeviceReader> PulseDeviceReader::start(AVFormatContext* device)
{
    std::shared_ptr<PulseDeviceReader> reader(new PulseDeviceReader(device));
    reader->m_thread = std::thread([self = reader->shared_from_this()] { self->read(); });
    return reader;
}

PulseDeviceReader::~PulseDeviceReader()
{
    for (AVPacket* packet : m_packets)
        av_packet_free(&packet);
    avformat_close_input(&m_device);
}

void PulseDeviceReader::read()
{
    pthread_setname_np(pthread_self(), "PipelineSound");
    // About a second of fragments: more waiting means the encoding thread
    // is stuck, and the rest would be too late anyway.
    constexpr std::size_t kMostWaiting = 50;
    while (!m_stopping) {
        AVPacket* packet = av_packet_alloc();
        const int status = av_read_frame(m_device, packet);
        std::lock_guard lock(m_mutex);
        if (status < 0) {
            av_packet_free(&packet);
            m_error = status;
            break;
        }
        // When it was read: where its sound lies is the reader's to place,
        // by its count of samples, whatever the device stamped.
        packet->pts = av_gettime();
        if (m_packets.size() >= kMostWaiting)
            av_packet_free(&packet);
        else
            m_packets.push_back(packet);
    }
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_ended.notify_all();
}

std::optional<int> PulseDeviceReader::take(std::deque<AVPacket*>& packets)
{
    std::lock_guard lock(m_mutex);
    packets.swap(m_packets);
    return m_error;
}

void PulseDeviceReader::stop(std::chrono::milliseconds bound)
{
    m_stopping = true;
    if (!m_thread.joinable())
        return;
    bool done = false;
    {
        std::unique_lock lock(m_mutex);
        done = m_ended.wait_for(lock, bound, [this] { return m_done; });
    }
    if (done)
        m_thread.join();
    else
        m_thread.detach();
}

} // namespace orvel
