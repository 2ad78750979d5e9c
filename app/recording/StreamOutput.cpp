#include "app/recording/StreamOutput.h"

#include "app/core/utilities/LatencyMarks.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace orvel {

namespace {

// Frames arrive on the frame source's queue; the log takes the mark on the
// main thread, at the time the frame went into the movie.
void markFirstFrameInMovie()
{
    if (LatencyMarks::enabled()) {
        MainQueue::async([at = QDateTime::currentMSecsSinceEpoch()] {
            LatencyMarks::markAt(LatencyMarks::firstFrameInMovie, at);
        });
    }
}

// Sound that came before the first frame and may belong after it: the frame
// is on its way through a queue of its own, a few frames' time at most.
constexpr std::chrono::seconds kSoundKeptBeforeTheFirstFrame{1};

// The part of the buffer captured from the time on, which starts with the
// first sample taken then; none when the buffer ended before.
std::optional<AudioBuffer> soundFrom(const AudioBuffer& buffer, HostTime from)
{
    if (buffer.presentationTime >= from)
        return buffer;
    const qsizetype bytesPerSample = qsizetype(sizeof(float)) * buffer.channels;
    const qsizetype samples = buffer.samples.size() / bytesPerSample;
    const std::int64_t late = (from - buffer.presentationTime).count();
    // Rounded up: the first sample kept was taken at the time or after it.
    const std::int64_t skipped = (late * buffer.sampleRate + 999'999'999) / 1'000'000'000;
    if (skipped >= samples)
        return std::nullopt;
    AudioBuffer rest = buffer;
    rest.samples = buffer.samples.mid(skipped * bytesPerSample);
    rest.presentationTime = buffer.presentationTime + HostTime(skipped * 1'000'000'000 / buffer.sampleRate);
    return rest;
}

// The bytes of the buffer's samples taken before the time.
qsizetype soundBytesBefore(const AudioBuffer& buffer, HostTime end)
{
    const qsizetype bytesPerSample = qsizetype(sizeof(float)) * buffer.channels;
    const std::int64_t samples = (end - buffer.presentationTime).count() * buffer.sampleRate / 1'000'000'000;
    return std::min(buffer.samples.size(), qsizetype(std::max<std::int64_t>(samples, 0)) * bytesPerSample);
}

} // namespace

StreamOutput::StreamOutput(MovieWriter& writer) : m_writer(writer) {}

void StreamOutput::appendVideo(const StreamFrame& frame)
{
    const HostTime captured = frame.frame.presentationTime;
    const std::lock_guard lock(m_mutex);
    if (m_pausedSince || frame.status != StreamFrame::Status::complete || capturedWhilePaused(captured))
        return;
    const HostTime written = movieTime(captured);
    const bool first = !m_firstVideoSampleTime;
    if (first) {
        m_writer.startSession(written);
        m_firstVideoSampleTime = captured;
        markFirstFrameInMovie();
    } else if (written <= *m_latestVideoSampleTime) {
        return; // a late frame would go back in time
    }
    m_writer.appendVideo(VideoFrame {frame.frame.image, written});
    m_latestVideoSampleTime = written;
    if (first) {
        for (const AudioBuffer& kept : std::exchange(m_audioBeforeTheFirstFrame, {}))
            appendAudioInSession(kept);
    }
}

void StreamOutput::appendAudio(const AudioBuffer& buffer)
{
    const HostTime captured = buffer.presentationTime;
    std::function<void()> reached;
    {
        const std::lock_guard lock(m_mutex);
        if (m_pausedSince || capturedWhilePaused(captured))
            return;
        if (m_firstVideoSampleTime)
            appendAudioInSession(buffer);
        else
            keepUntilTheSessionStarts(buffer);
        reached = takeSoundEndReached();
    }
    if (reached)
        reached();
}

void StreamOutput::appendAudioInSession(const AudioBuffer& buffer)
{
    // Sound from before the first frame has no place on the time line.
    const std::optional<AudioBuffer> inSession = soundFrom(buffer, *m_firstVideoSampleTime);
    if (!inSession)
        return;
    const HostTime written = movieTime(inSession->presentationTime);
    if (m_latestAudioSampleTime && written <= *m_latestAudioSampleTime)
        return;
    m_soundEnd = std::max(m_soundEnd.value_or(written), written + inSession->length());
    if (m_soundEndsAt && written >= *m_soundEndsAt)
        return;
    AudioBuffer retimed = *inSession;
    retimed.presentationTime = written;
    if (m_soundEndsAt)
        retimed.samples.truncate(soundBytesBefore(retimed, *m_soundEndsAt));
    m_writer.appendAudio(std::move(retimed));
    m_latestAudioSampleTime = written;
}

void StreamOutput::endSoundAt(HostTime movieTime, std::function<void()> reached)
{
    {
        const std::lock_guard lock(m_mutex);
        m_soundEndsAt = movieTime;
        m_soundEndReached = std::move(reached);
        reached = takeSoundEndReached();
    }
    if (reached)
        reached();
}

std::function<void()> StreamOutput::takeSoundEndReached()
{
    if (!m_soundEndReached || !m_soundEnd || *m_soundEnd < *m_soundEndsAt)
        return {};
    return std::exchange(m_soundEndReached, {});
}

void StreamOutput::keepUntilTheSessionStarts(const AudioBuffer& buffer)
{
    m_audioBeforeTheFirstFrame.push_back(buffer);
    while (buffer.presentationTime - m_audioBeforeTheFirstFrame.front().presentationTime > kSoundKeptBeforeTheFirstFrame)
        m_audioBeforeTheFirstFrame.pop_front();
}

void StreamOutput::pause(HostTime at)
{
    const std::lock_guard lock(m_mutex);
    if (!m_pausedSince)
        m_pausedSince = at;
}

void StreamOutput::resume(HostTime at)
{
    const std::lock_guard lock(m_mutex);
    if (!m_pausedSince)
        return;
    m_pausedSpans.push_back({*m_pausedSince, at});
    m_pausedSince.reset();
}

bool StreamOutput::isPaused() const
{
    const std::lock_guard lock(m_mutex);
    return m_pausedSince.has_value();
}

std::optional<HostTime> StreamOutput::latestVideoSampleTime() const
{
    const std::lock_guard lock(m_mutex);
    return m_latestVideoSampleTime;
}

bool StreamOutput::capturedWhilePaused(HostTime captured) const
{
    for (const PausedSpan& span : m_pausedSpans) {
        if (captured >= span.begin && captured < span.end)
            return true;
    }
    return false;
}

HostTime StreamOutput::movieTime(HostTime captured) const
{
    HostTime paused {};
    for (const PausedSpan& span : m_pausedSpans) {
        if (span.end <= captured)
            paused += span.end - span.begin;
    }
    return captured - paused;
}

} // namespace orvel
