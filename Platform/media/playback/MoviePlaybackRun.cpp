#include "Platform/media/playback/MoviePlaybackRun.h"

#include "Platform/media/playback/PulseSoundOutput.h"
#include "Platform/media/playback/ShownPictures.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvel {

namespace {

// Closer to the range's edges than this, a frame counts as on them: stamps
// in a stream's own time base seldom give whole seconds exactly.
constexpr double kEdgeTolerance = 1e-6;

// The reader stays this far ahead: a second of pictures and of sound, however
// the file interleaves them, within a bound for movies of huge frames.
constexpr std::size_t kEnoughPackets = 30;
constexpr std::size_t kMostQueuedBytes = 8 * 1024 * 1024;

// A picture this many frames late is left out, so that the pictures catch up
// with the sound on a machine too busy for them all.
constexpr double kLateFrames = 2;

// The most a sound stream carries here: mono or stereo, as Orvel records.
constexpr int kMostChannels = 2;

// How often a wait looks at the clock again, which the sound sets anew.
constexpr double kClockPollSeconds = 0.02;

struct ResamplerFreer {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

// Converts the decoder's samples into interleaved floats of the channels.
Resampler openResampler(AVCodecContext& decoder, int channels)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    SwrContext* resampler = nullptr;
    const int status = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLT, decoder.sample_rate,
                                           &decoder.ch_layout, decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    Resampler owned(resampler);
    if (status < 0 || swr_init(resampler) < 0)
        return nullptr;
    return owned;
}

} // namespace

MoviePlaybackRun::MoviePlaybackRun(PlaybackMovie& movie, MovieTimeRange range, QSize fitting,
                                   MoviePlaybackCallbacks callbacks)
    : m_movie(movie),
      m_range(range),
      m_fitting(fitting),
      m_callbacks(std::move(callbacks)),
      m_soundWanted(movie.audio.has_value()),
      m_clockSeconds(range.startSeconds),
      m_clockSetAt(Clock::now()),
      m_soundHandedUntil(range.startSeconds)
{
    // From the key frame before the start: the frames between it and the start
    // are decoded and left out.
    const double from = std::max(0.0, range.startSeconds) + movie.movieStart;
    av_seek_frame(movie.input.get(), -1, std::llround(from * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(movie.video.decoder.get());
    if (movie.audio)
        avcodec_flush_buffers(movie.audio->decoder.get());
    m_reader = std::thread([this] { readPackets(); });
    m_pictures = std::thread([this] { playPictures(); });
    if (m_soundWanted)
        m_sound = std::thread([this] { playSound(); });
}

MoviePlaybackRun::~MoviePlaybackRun()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread* thread : {&m_reader, &m_pictures, &m_sound}) {
        if (thread->joinable())
            thread->join();
    }
}

bool MoviePlaybackRun::isFull() const
{
    return m_queuedBytes >= kMostQueuedBytes
        || (m_videoPackets.size() >= kEnoughPackets && (!m_soundWanted || m_audioPackets.size() >= kEnoughPackets));
}

void MoviePlaybackRun::readPackets()
{
    const int videoIndex = m_movie.video.stream->index;
    const int audioIndex = m_movie.audio ? m_movie.audio->stream->index : -1;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_picturesDone || !isFull(); });
            if (m_stopping || m_picturesDone)
                return;
        }
        FFmpegPacket packet(av_packet_alloc());
        const int status = av_read_frame(m_movie.input.get(), packet.get());
        const std::lock_guard lock(m_mutex);
        if (status < 0) {
            m_readAll = true;
            if (status != AVERROR_EOF)
                m_readError = QStringLiteral("Error reading the movie: %1").arg(ffmpegErrorText(status));
            m_changed.notify_all();
            return;
        }
        std::deque<FFmpegPacket>* queue = nullptr;
        if (packet->stream_index == videoIndex)
            queue = &m_videoPackets;
        else if (packet->stream_index == audioIndex && m_soundWanted)
            queue = &m_audioPackets;
        if (!queue)
            continue;
        m_queuedBytes += static_cast<std::size_t>(packet->size);
        queue->push_back(std::move(packet));
        m_changed.notify_all();
    }
}

MoviePlaybackRun::Next MoviePlaybackRun::takePacket(std::deque<FFmpegPacket>& queue, FFmpegPacket& packet)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || !queue.empty() || m_readAll; });
    if (m_stopping)
        return Next::stop;
    if (queue.empty())
        return Next::end;
    packet = std::move(queue.front());
    queue.pop_front();
    m_queuedBytes -= static_cast<std::size_t>(packet->size);
    m_changed.notify_all();
    return Next::packet;
}

MoviePlaybackRun::Next MoviePlaybackRun::feedDecoder(std::deque<FFmpegPacket>& queue, AVCodecContext& decoder)
{
    FFmpegPacket packet;
    const Next next = takePacket(queue, packet);
    if (next != Next::stop)
        avcodec_send_packet(&decoder, next == Next::packet ? packet.get() : nullptr);
    return next;
}

double MoviePlaybackRun::now() const
{
    const std::lock_guard lock(m_mutex);
    return clockWhileLocked();
}

double MoviePlaybackRun::clockWhileLocked() const
{
    const double running = m_clockSeconds + std::chrono::duration<double>(Clock::now() - m_clockSetAt).count();
    // Nothing is heard beyond what the server has: while it keeps the sound
    // waiting (starting up, or busy), the pictures wait with it instead of
    // running ahead and then standing still until the sound catches up.
    return m_soundWaits ? std::min(running, m_soundHandedUntil) : running;
}

void MoviePlaybackRun::startClock(double seconds)
{
    {
        const std::lock_guard lock(m_mutex);
        m_clockSeconds = seconds;
        m_clockSetAt = Clock::now();
        m_picturesStarted = true;
    }
    m_changed.notify_all();
}

bool MoviePlaybackRun::waitForPictures()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping || m_picturesStarted || m_picturesDone; });
    return !m_stopping;
}

void MoviePlaybackRun::soundHandingOver()
{
    const std::lock_guard lock(m_mutex);
    m_soundWaits = true;
}

void MoviePlaybackRun::soundHandedOver(double handedUntil, double heardNow)
{
    {
        const std::lock_guard lock(m_mutex);
        m_soundWaits = false;
        m_soundHandedUntil = handedUntil;
        m_clockSeconds = heardNow;
        m_clockSetAt = Clock::now();
    }
    m_changed.notify_all();
}

bool MoviePlaybackRun::waitUntil(double seconds)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return false;
        const double left = seconds - clockWhileLocked();
        if (left <= 0)
            return true;
        m_changed.wait_for(lock, std::chrono::duration<double>(std::min(left, kClockPollSeconds)));
    }
}

void MoviePlaybackRun::playPictures()
{
    DecodedStream& video = m_movie.video;
    const double start = m_range.startSeconds;
    const double end = m_range.endSeconds;
    ShownPictures pictures(m_fitting, m_movie.quarterTurns);
    bool shownAny = false;
    const auto isLate = [&](double at) { return shownAny && now() > at + kLateFrames * m_movie.frameSeconds; };
    const auto show = [&](const AVFrame& decoded, double at) {
        if (isLate(at))
            return true;
        const std::optional<QImage> picture = pictures.picture(decoded);
        if (!shownAny)
            startClock(at);
        if (!waitUntil(at))
            return false;
        // The clock may have leapt on with the sound meanwhile.
        if (isLate(at))
            return true;
        shownAny = true;
        if (picture && m_callbacks.frame)
            m_callbacks.frame(*picture, at);
        return true;
    };

    const FFmpegFrame frame(av_frame_alloc());
    // The last frame before the start: it is on screen at the start when no
    // frame begins exactly there.
    FFmpegFrame before;
    double shownUntil = start;
    bool reachedEnd = false;
    while (!reachedEnd) {
        const Next next = feedDecoder(m_videoPackets, *video.decoder);
        if (next == Next::stop)
            return;
        while (avcodec_receive_frame(video.decoder.get(), frame.get()) == 0) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            const double time = stamp == AV_NOPTS_VALUE ? shownUntil : video.seconds(stamp, m_movie.movieStart);
            if (time < start - kEdgeTolerance) {
                before.reset(av_frame_alloc());
                av_frame_move_ref(before.get(), frame.get());
                continue;
            }
            if (before && time > start + kEdgeTolerance && !show(*before, start))
                return;
            before.reset();
            if (time >= end - kEdgeTolerance) {
                reachedEnd = true;
                break;
            }
            if (!show(*frame, time))
                return;
            shownUntil = std::max(shownUntil, time + m_movie.frameSeconds);
            av_frame_unref(frame.get());
        }
        if (next == Next::end)
            break;
    }
    if (before) {
        if (!show(*before, start))
            return;
        shownUntil = start + m_movie.frameSeconds;
    }
    const double endedAt = reachedEnd ? end : std::min(end, shownUntil);
    if (!waitUntil(endedAt))
        return;
    QString error;
    {
        const std::lock_guard lock(m_mutex);
        m_picturesDone = true;
        if (!reachedEnd)
            error = m_readError;
    }
    m_changed.notify_all();
    if (!error.isEmpty()) {
        if (m_callbacks.failed)
            m_callbacks.failed(error);
    } else if (m_callbacks.ended) {
        m_callbacks.ended(endedAt);
    }
}

void MoviePlaybackRun::playSound()
{
    AVCodecContext& decoder = *m_movie.audio->decoder;
    const int rate = decoder.sample_rate;
    const int channels = std::min(decoder.ch_layout.nb_channels, kMostChannels);
    QString error;
    std::unique_ptr<PulseSoundOutput> output
        = rate > 0 && channels > 0 ? PulseSoundOutput::open(rate, channels, error) : nullptr;
    const Resampler resampler = output ? openResampler(decoder, channels) : nullptr;
    if (!resampler) {
        // Nowhere to play the sound: the pictures play on by themselves.
        const std::lock_guard lock(m_mutex);
        m_soundWanted = false;
        for (const FFmpegPacket& packet : m_audioPackets)
            m_queuedBytes -= static_cast<std::size_t>(packet->size);
        m_audioPackets.clear();
        m_changed.notify_all();
        return;
    }

    const FFmpegFrame frame(av_frame_alloc());
    std::vector<float> samples;
    bool done = false;
    while (!done) {
        const Next next = feedDecoder(m_audioPackets, decoder);
        if (next == Next::stop)
            return;
        while (!done && avcodec_receive_frame(&decoder, frame.get()) == 0) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            const double time = m_movie.audio->seconds(stamp == AV_NOPTS_VALUE ? 0 : stamp, m_movie.movieStart);
            done = stamp != AV_NOPTS_VALUE && time >= m_range.endSeconds;
            const SamplesInRange kept = stamp == AV_NOPTS_VALUE ? SamplesInRange{} : samplesInRange(*frame, time, m_range);
            if (kept.count > 0) {
                samples.resize(static_cast<std::size_t>(kept.count) * channels);
                std::vector<const std::uint8_t*> planes = samplePlanes(*frame, kept.first);
                auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
                const int converted = swr_convert(resampler.get(), &out, kept.count, planes.data(), kept.count);
                if (converted > 0) {
                    if (!waitForPictures())
                        return;
                    soundHandingOver();
                    done = !output->write(samples.data(), static_cast<std::size_t>(converted) * channels);
                    // The sound of the range so far, less what the server
                    // holds unheard.
                    const double handedUntil = kept.seconds + static_cast<double>(converted) / rate;
                    soundHandedOver(handedUntil, handedUntil - output->latencySeconds());
                }
            }
            av_frame_unref(frame.get());
        }
        if (next == Next::end)
            break;
    }
    // What the server holds plays out while the pictures go on to the end.
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping || m_picturesDone; });
}

} // namespace orvel
