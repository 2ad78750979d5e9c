/*
 * Feeds a movie writer from two sources that may deliver on different queues. The constructor
 * opens the writer and starts its session on the host clock, the append methods pass on what the
 * writer has room for, and finish() ends the session on the same clock. The counts are atomic and
 * the labels sit behind a mutex, so a test can read them while sources deliver.
 */
#include "Platform/tests/media/RecordingSession.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/media/HostClock.h"

#include <gtest/gtest.h>

#include <future>

namespace orvel::testing {

RecordingSession::RecordingSession(const QString& path, QSize size, bool withAudio)
{
    auto opened = openMovieWriter(path, VideoTrackSettings{size, 23},
                                  withAudio ? std::optional(AudioTrackSettings{}) : std::nullopt);
    if (opened.isFailure()) {
        // A constructor cannot return a verdict: the failure is recorded, the writer stays null
        // and isOpen() is false.
        ADD_FAILURE() << "opening the movie failed: " << opened.error().detail.toStdString();
        return;
    }
    m_writer = std::move(opened).value();
    m_writer->startSession(hostClockNow());
}

void RecordingSession::appendVideo(VideoFrame frame)
{
    {
        // Noted before the readiness check, so a dropped frame leaves its label too; the lock is
        // released before the writer is called.
        std::lock_guard lock(m_labelsMutex);
        m_videoQueueLabel = SerialQueue::currentLabel();
    }
    if (!m_writer->isReadyForMoreVideo())
        return;
    m_writer->appendVideo(std::move(frame));
    // Dropped frames are not counted.
    ++m_videoFrames;
}

void RecordingSession::appendAudio(AudioBuffer buffer)
{
    {
        std::lock_guard lock(m_labelsMutex);
        m_audioQueueLabel = SerialQueue::currentLabel();
    }
    if (!m_writer->isReadyForMoreAudio())
        return;
    m_writer->appendAudio(std::move(buffer));
    ++m_audioBuffers;
}

Result<void, MovieWriterError> RecordingSession::finish()
{
    std::promise<Result<void, MovieWriterError>> done;
    m_writer->finish(hostClockNow(), [&](Result<void, MovieWriterError> result) { done.set_value(std::move(result)); });
    // Blocks until the writer reports, which also keeps the promise alive for the callback that
    // refers to it.
    return done.get_future().get();
}

QString RecordingSession::videoQueueLabel() const
{
    std::lock_guard lock(m_labelsMutex);
    return m_videoQueueLabel;
}

QString RecordingSession::audioQueueLabel() const
{
    std::lock_guard lock(m_labelsMutex);
    return m_audioQueueLabel;
}

} // namespace orvel::testing
