/*
 * Runs a movie player on a serial queue and turns what it reports into signals on the main thread.
 * Opening comes first on the queue, and its success sets the frame length, which is also what
 * makes the object ready. Until then play and pause do nothing. Playing state and the command
 * number belong to the main thread, the player to the queue. Reports from a run carry their
 * command's number and are dropped once a newer command has been given.
 */
#include "app/gif/VideoEditorPlayback.h"

#include "Platform/dispatch/MainQueue.h"

#include <QPointer>

#include <cmath>

namespace orvel {

namespace {

double playbackSeconds(std::chrono::milliseconds time)
{
    return static_cast<double>(time.count()) / 1000;
}

// The first whole millisecond of a frame that starts at the time: played or
// looked up from there, the frame is the one shown.
std::chrono::milliseconds playheadTime(double seconds)
{
    // Rounds up, as a frame starting at 33.333 ms isn't shown yet at 33 but is at 34. The small
    // subtraction keeps a product such as 40.0000000001 at 40 instead of pushing it to 41.
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000 - 1e-6)));
}

} // namespace

VideoEditorPlayback::VideoEditorPlayback(const QString& moviePath, QObject* parent) : QObject(parent)
{
    const QPointer<VideoEditorPlayback> weakSelf(this);
    m_queue.async([this, weakSelf, moviePath] {
        auto opened = openMoviePlayer(moviePath);
        if (opened.isFailure()) {
            MainQueue::async([weakSelf, error = opened.error()] {
                if (weakSelf)
                    emit weakSelf->failed(error);
            });
            return;
        }
        // Stored before ready is posted, so a play or pause let through by isReady finds the
        // player already there when its task runs.
        m_player = std::move(opened).value();
        MainQueue::async([weakSelf, frame = m_player->frameSeconds()] {
            if (!weakSelf)
                return;
            weakSelf->m_frameSeconds = frame;
            emit weakSelf->ready();
        });
    });
}

VideoEditorPlayback::~VideoEditorPlayback()
{
    // The run's threads end on the queue, which the window's closing then
    // waits for.
    m_queue.async([this] { m_player.reset(); });
}

std::chrono::milliseconds VideoEditorPlayback::frameStart(double frameIndex) const
{
    return playheadTime(frameIndex * m_frameSeconds.value_or(0));
}

void VideoEditorPlayback::play(std::chrono::milliseconds from, std::chrono::milliseconds until, QSize fitting)
{
    if (!isReady())
        return;
    const int command = ++m_command;
    // Set at once and not when the queue gets to it, so a second toggle right after this one
    // already sees a playing movie.
    setPlaying(true);
    const QPointer<VideoEditorPlayback> weakSelf(this);
    // Reports on the main thread, unless a later command came meanwhile.
    const auto onMain = [weakSelf, command](auto&& report) {
        MainQueue::async([weakSelf, command, report = std::forward<decltype(report)>(report)] {
            if (weakSelf && weakSelf->isCurrent(command))
                report(*weakSelf);
        });
    };
    MoviePlaybackCallbacks callbacks;
    callbacks.frame = [onMain](const QImage& picture, double at) {
        onMain([picture, at](VideoEditorPlayback& self) { emit self.frameShown(picture, playheadTime(at)); });
    };
    callbacks.ended = [onMain](double at) {
        onMain([at](VideoEditorPlayback& self) {
            // Lets the run's threads go.
            self.pause();
            // The pause has raised the command number and reported the stop, so listeners get
            // ended with isPlaying already false.
            emit self.ended(playheadTime(at));
        });
    };
    callbacks.failed = [onMain](const QString& error) {
        onMain([error](VideoEditorPlayback& self) {
            self.setPlaying(false);
            emit self.failed(error);
        });
    };
    m_queue.async([this, range = MovieTimeRange{playbackSeconds(from), playbackSeconds(until)}, fitting,
                   callbacks = std::move(callbacks)]() mutable {
        m_player->play(range, fitting, std::move(callbacks));
    });
}

void VideoEditorPlayback::pause()
{
    if (!isReady())
        return;
    ++m_command;
    setPlaying(false);
    m_queue.async([this] { m_player->pause(); });
}

void VideoEditorPlayback::setPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit playingChanged(playing);
}

} // namespace orvel
