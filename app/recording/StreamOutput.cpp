#include "app/recording/StreamOutput.h"

#include "app/core/utilities/LatencyMarks.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDateTime>

#include <cstdio>

namespace orvel {

namespace {

void printLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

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

} // namespace

StreamOutput::StreamOutput(MovieWriter& writer) : m_writer(writer) {}

void StreamOutput::appendVideo(const StreamFrame& frame)
{
    const HostTime captured = frame.frame.presentationTime;
    std::unique_lock lock(m_mutex);
    if (m_pausedSince || frame.status != StreamFrame::Status::complete || capturedWhilePaused(captured))
        return;
    if (!m_writer.isReadyForMoreVideo()) {
        lock.unlock();
        printLine("AVAssetWriterInput isn't ready, dropping frame");
        return;
    }
    const HostTime written = movieTime(captured);
    if (!m_firstVideoSampleTime) {
        m_writer.startSession(written);
        m_firstVideoSampleTime = captured;
        markFirstFrameInMovie();
    } else if (written <= *m_latestVideoSampleTime) {
        return; // a late frame would go back in time
    }
    m_writer.appendVideo(VideoFrame {frame.frame.image, written});
    m_latestVideoSampleTime = written;
}

void StreamOutput::appendAudio(const AudioBuffer& buffer)
{
    const HostTime captured = buffer.presentationTime;
    std::unique_lock lock(m_mutex);
    if (m_pausedSince || capturedWhilePaused(captured))
        return;
    if (!m_writer.isReadyForMoreAudio()) {
        lock.unlock();
        printLine("Audio input isn't ready for more media data");
        return;
    }
    // Sound from before the first frame has no place on the time line.
    if (!m_firstVideoSampleTime || captured < *m_firstVideoSampleTime)
        return;
    const HostTime written = movieTime(captured);
    if (m_latestAudioSampleTime && written <= *m_latestAudioSampleTime)
        return;
    AudioBuffer retimed = buffer;
    retimed.presentationTime = written;
    m_writer.appendAudio(std::move(retimed));
    m_latestAudioSampleTime = written;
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
