/*
 * Runs the microphone's blocking reads on a separate thread and queues their samples as timed
 * packets until take() moves them out. read() and take() change the queue and its backlog count
 * together under one mutex. stop() raises a flag that is checked between reads, then joins the
 * thread.
 */
#include "Platform/media/ffmpeg/PulseDeviceReader.h"

#include <pthread.h>

#include <cstring>

extern "C" {
#include <libavutil/time.h>
}

namespace orvel {

namespace {

// A packet holding the samples, or none when none could be made.
AVPacket* packetOf(const QByteArray& samples)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, int(samples.size())) < 0) {
        av_packet_free(&packet);
        return nullptr;
    }
    std::memcpy(packet->data, samples.constData(), std::size_t(samples.size()));
    return packet;
}

} // namespace

std::shared_ptr<PulseDeviceReader> PulseDeviceReader::start(std::unique_ptr<SoundInput> microphone)
{
    std::shared_ptr<PulseDeviceReader> reader(new PulseDeviceReader(std::move(microphone)));
    // The thread's own reference keeps the reader alive until read() returns, even when the caller
    // drops its pointer.
    reader->m_thread = std::thread([self = reader->shared_from_this()] { self->read(); });
    return reader;
}

PulseDeviceReader::~PulseDeviceReader()
{
    for (AVPacket* packet : m_packets)
        av_packet_free(&packet);
}

void PulseDeviceReader::read()
{
    pthread_setname_np(pthread_self(), "PipelineSound");
    while (!m_stopping) {
        Result<AudioBuffer, MicrophoneError> sound = m_microphone->read();
        // Locked only after the read returns, so a waiting read never blocks take().
        std::lock_guard lock(m_mutex);
        if (sound.isFailure()) {
            m_error = sound.error();
            break;
        }
        if (sound.value().samples.isEmpty())
            continue;
        AVPacket* packet = packetOf(sound.value().samples);
        if (!packet)
            continue;
        // When it was read: where its sound lies is the reader's to place,
        // by its count of samples.
        packet->pts = av_gettime();
        // In microseconds, the unit of the pts: 10 ms of sound gives 10000.
        packet->duration = std::chrono::duration_cast<std::chrono::microseconds>(sound.value().length()).count();
        if (m_waiting.enter(std::chrono::microseconds(packet->duration), packet->size))
            m_packets.push_back(packet);
        else
            av_packet_free(&packet);
    }
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_ended.notify_all();
}

std::optional<MicrophoneError> PulseDeviceReader::take(std::deque<AVPacket*>& packets)
{
    std::lock_guard lock(m_mutex);
    // Gives back the same duration and size that read() entered for the packet.
    for (const AVPacket* packet : m_packets)
        m_waiting.leave(std::chrono::microseconds(packet->duration), packet->size);
    // The caller's deque must come in empty, since its contents become the new queue.
    packets.swap(m_packets);
    return m_error;
}

void PulseDeviceReader::stop(std::chrono::milliseconds bound)
{
    m_stopping = true;
    if (!m_thread.joinable())
        return;
    {
        // The lock ends with this block: read() needs the mutex to finish, so joining under it
        // would deadlock.
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, bound, [this] { return m_done; });
    }
    // A read still under way waits for sound that is not coming in time.
    m_microphone->interrupt();
    m_thread.join();
}

} // namespace orvel
