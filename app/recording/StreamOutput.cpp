#include "app/recording/StreamOutput.h"

#include "app/core/utilities/LatencyMarks.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/recording/PausedSpans.h"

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

// How long after a block's last piece no more of it comes: the sound server
// hands a block over in pieces milliseconds apart.
constexpr std::chrono::milliseconds kBlockWhole{500};

// How far a buffer may begin before the end of the one before it and still
// count as following it: the nanoseconds each buffer's length rounds away.
constexpr std::chrono::milliseconds kBufferJoin{1};

// The count of the buffer's samples taken before the time.
qsizetype samplesBefore(const AudioBuffer& buffer, HostTime time)
{
    const qsizetype samples = buffer.samples.size() / (qsizetype(sizeof(float)) * buffer.channels);
    return qsizetype(samplesTakenBefore(buffer.presentationTime, samples, buffer.sampleRate, time));
}

// The part of the buffer captured from the time on; none when the buffer
// ended before.
std::optional<AudioBuffer> soundFrom(const AudioBuffer& buffer, HostTime from)
{
    const qsizetype skipped = samplesBefore(buffer, from);
    const qsizetype bytesPerSample = qsizetype(sizeof(float)) * buffer.channels;
    if (skipped * bytesPerSample >= buffer.samples.size())
        return std::nullopt;
    AudioBuffer rest = buffer;
    rest.samples = buffer.samples.mid(skipped * bytesPerSample);
    rest.presentationTime = buffer.presentationTime + HostTime(std::int64_t(skipped) * 1'000'000'000 / buffer.sampleRate);
    return rest;
}

// The bytes of the buffer's samples taken before the time.
qsizetype soundBytesBefore(const AudioBuffer& buffer, HostTime end)
{
    return samplesBefore(buffer, end) * qsizetype(sizeof(float)) * buffer.channels;
}

// The part of the buffer captured before the time; none when the buffer
// began after.
std::optional<AudioBuffer> soundBefore(const AudioBuffer& buffer, HostTime end)
{
    AudioBuffer head = buffer;
    head.samples.truncate(soundBytesBefore(buffer, end));
    if (head.samples.isEmpty())
        return std::nullopt;
    return head;
}

} // namespace

StreamOutput::StreamOutput(MovieWriter& writer, std::function<HostTime()> clock)
    : m_writer(writer), m_clock(std::move(clock))
{
}

void StreamOutput::appendVideo(const StreamFrame& frame)
{
    std::function<void()> reached;
    {
        const std::lock_guard lock(m_mutex);
        appendFrame(frame);
        reached = takeAllSettled(settledByTheirAge());
    }
    if (reached)
        reached();
}

void StreamOutput::appendFrame(const StreamFrame& frame)
{
    const HostTime captured = frame.frame.presentationTime;
    if (frame.status != StreamFrame::Status::complete || capturedWhilePaused(captured))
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
    std::function<void()> reached;
    {
        const std::lock_guard lock(m_mutex);
        std::vector<AudioBuffer> settled = settledByTheirAge();
        const std::vector<AudioBuffer> followed = settledBy(buffer);
        settled.insert(settled.end(), followed.begin(), followed.end());
        reached = takeAllSettled(settled);
    }
    if (reached)
        reached();
}

std::function<void()> StreamOutput::takeAllSettled(const std::vector<AudioBuffer>& settled)
{
    for (const AudioBuffer& buffer : settled)
        takeSettled(buffer);
    return takeSoundEndReached();
}

std::vector<AudioBuffer> StreamOutput::settledByTheirAge()
{
    if (m_unsettledAudio.empty() || m_clock() - m_lastBufferArrived < kBlockWhole)
        return {};
    return std::exchange(m_unsettledAudio, {});
}

void StreamOutput::settleWholeBlocks()
{
    std::function<void()> reached;
    {
        const std::lock_guard lock(m_mutex);
        reached = takeAllSettled(settledByTheirAge());
    }
    if (reached)
        reached();
}

void StreamOutput::settleSound()
{
    const std::lock_guard lock(m_mutex);
    for (const AudioBuffer& settled : std::exchange(m_unsettledAudio, {}))
        takeSettled(settled);
}

std::vector<AudioBuffer> StreamOutput::settledBy(const AudioBuffer& buffer)
{
    m_lastBufferArrived = m_clock();
    const bool movesThoseKeptBack = !m_unsettledAudio.empty()
        && buffer.presentationTime + kBufferJoin < m_unsettledAudio.back().presentationTime + m_unsettledAudio.back().length();
    if (!movesThoseKeptBack)
        return std::exchange(m_unsettledAudio, {buffer});
    HostTime end = buffer.presentationTime;
    for (auto kept = m_unsettledAudio.rbegin(); kept != m_unsettledAudio.rend(); ++kept) {
        kept->presentationTime = end - kept->length();
        end = kept->presentationTime;
    }
    m_unsettledAudio.push_back(buffer);
    return {};
}

void StreamOutput::takeSettled(const AudioBuffer& buffer)
{
    if (m_firstVideoSampleTime)
        appendAudioInSession(buffer);
    else
        keepUntilTheSessionStarts(buffer);
}

void StreamOutput::appendAudioInSession(const AudioBuffer& buffer)
{
    // Sound from before the first frame has no place on the time line.
    const std::optional<AudioBuffer> inSession = soundFrom(buffer, *m_firstVideoSampleTime);
    if (!inSession)
        return;
    // Also sound cut for a pause takes the sound that far: the stop of a
    // recording paused waits for no more.
    const HostTime reaches = movieTime(inSession->presentationTime + inSession->length());
    m_soundEnd = std::max(m_soundEnd.value_or(reaches), reaches);
    for (const AudioBuffer& part : soundOutsideThePauses(*inSession)) {
        const std::optional<AudioBuffer> unwritten = soundNotWrittenYet(part);
        if (!unwritten)
            continue;
        const HostTime written = movieTime(unwritten->presentationTime);
        if (m_soundEndsAt && written >= *m_soundEndsAt)
            return;
        AudioBuffer retimed = *unwritten;
        retimed.presentationTime = written;
        if (m_soundEndsAt)
            retimed.samples.truncate(soundBytesBefore(retimed, *m_soundEndsAt));
        m_latestAudioSample = {written, written + retimed.length()};
        m_writer.appendAudio(std::move(retimed));
    }
}

std::optional<AudioBuffer> StreamOutput::soundNotWrittenYet(const AudioBuffer& part) const
{
    const HostTime written = movieTime(part.presentationTime);
    if (!m_latestAudioSample || written > m_latestAudioSample->begin)
        return part;
    return soundFrom(part, part.presentationTime + (m_latestAudioSample->end - written));
}

std::vector<AudioBuffer> StreamOutput::soundOutsideThePauses(const AudioBuffer& buffer) const
{
    std::vector<AudioBuffer> parts;
    std::optional<AudioBuffer> rest = buffer;
    for (const PausedSpan& span : m_pausedSpans) {
        if (!rest)
            break;
        if (std::optional<AudioBuffer> before = soundBefore(*rest, span.begin))
            parts.push_back(std::move(*before));
        rest = span.end ? soundFrom(*rest, *span.end) : std::nullopt;
    }
    if (rest)
        parts.push_back(std::move(*rest));
    return parts;
}

void StreamOutput::endSoundAt(HostTime movieTime, std::function<void()> reached)
{
    {
        const std::lock_guard lock(m_mutex);
        m_soundEndsAt = movieTime;
        m_soundEndReached = std::move(reached);
    }
    settleWholeBlocks();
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
    if (m_pausedSpans.empty() || m_pausedSpans.back().end)
        m_pausedSpans.push_back({at, std::nullopt});
}

void StreamOutput::resume(HostTime at)
{
    const std::lock_guard lock(m_mutex);
    if (!m_pausedSpans.empty() && !m_pausedSpans.back().end)
        m_pausedSpans.back().end = at;
}

bool StreamOutput::isPaused() const
{
    const std::lock_guard lock(m_mutex);
    return !m_pausedSpans.empty() && !m_pausedSpans.back().end;
}

std::optional<HostTime> StreamOutput::latestVideoSampleTime() const
{
    const std::lock_guard lock(m_mutex);
    return m_latestVideoSampleTime;
}

bool StreamOutput::capturedWhilePaused(HostTime captured) const
{
    return std::ranges::any_of(m_pausedSpans, [captured](const PausedSpan& span) {
        return captured >= span.begin && (!span.end || captured < *span.end);
    });
}

HostTime StreamOutput::movieTime(HostTime captured) const
{
    HostTime paused {};
    for (const PausedSpan& span : m_pausedSpans) {
        if (span.begin < captured)
            paused += std::min(captured, span.end.value_or(captured)) - span.begin;
    }
    return captured - paused;
}

} // namespace orvel
