/*
 * Turns the events of a recording into a running clock on the presenter. The announcement makes a
 * timer, the start sets it going, its ticks show the time spent, and a pause and resume hold and
 * continue that same timer. A failed start, a finish and a stop by itself share one ending.
 * Without a presenter the time is still counted, just not shown.
 */
#include "app/recording/ScreenRecordingTimer.h"

#include "app/recording/ScreenRecordingManagerTimerPresenter.h"

#include "OrvelShared/foundation/concurrency/EasyTimer.h"
#include "OrvelShared/foundation/concurrency/TimerFormatter.h"

namespace orvel {

ScreenRecordingTimer::ScreenRecordingTimer(std::shared_ptr<ScreenRecordingManagerTimerPresenter> timerPresenter)
    : ScreenRecordingTimer(std::move(timerPresenter), EasyTimer::factory())
{
}

ScreenRecordingTimer::ScreenRecordingTimer(std::shared_ptr<ScreenRecordingManagerTimerPresenter> timerPresenter,
                                           CountingTimer::Factory makeTimer)
    : m_makeTimer(std::move(makeTimer))
    , m_timerPresenter(std::move(timerPresenter))
{
}

ScreenRecordingTimer::~ScreenRecordingTimer() = default;

int ScreenRecordingTimer::elapsedSeconds() const
{
    return m_durationTimer ? m_durationTimer->spentTime() : 0;
}

// Replaces the timer of an earlier recording, so that the count begins anew.
void ScreenRecordingTimer::screencastWillStart(const QRectF&)
{
    // The timer is the recording timer's own, so its handler never outlives it.
    m_durationTimer = m_makeTimer([this] { updateTime(); });
}

void ScreenRecordingTimer::screencastDidStart()
{
    // Fires at once, so the time shows 00:00 as soon as the recording runs.
    if (m_durationTimer)
        m_durationTimer->start(1.0, true, true);
}

void ScreenRecordingTimer::screencastDidPause()
{
    if (!m_durationTimer)
        return;
    // Read before the stop, which sets the time aside for the resume.
    const QString pausedAt = TimerFormatter::formattedTimeString(m_durationTimer->spentTime());
    m_durationTimer->stop();
    if (m_timerPresenter)
        m_timerPresenter->showPaused(pausedAt);
}

// Continues the stopped timer rather than starting it again, so that the count goes on: 40
// seconds, a pause of 20 and 10 more are to read 50, not 70.
void ScreenRecordingTimer::screencastDidResume()
{
    if (m_durationTimer)
        m_durationTimer->resume();
}

void ScreenRecordingTimer::screencastDidFailToStart(const ErrorValue&)
{
    end();
}

void ScreenRecordingTimer::screencastDidFinish(const QUrl&, bool)
{
    end();
}

void ScreenRecordingTimer::screencastDidStop(const std::optional<ErrorValue>&)
{
    end();
}

// Reached only through the timer's handler, and the timer is started only through m_durationTimer,
// so that pointer is already set here.
void ScreenRecordingTimer::updateTime()
{
    if (m_timerPresenter)
        m_timerPresenter->showTime(TimerFormatter::formattedTimeString(m_durationTimer->spentTime()));
}

void ScreenRecordingTimer::end()
{
    // There is no timer when the first recording could not be assembled: its failed start comes
    // without a screencastWillStart before it. The timer is kept after the stop, so elapsedSeconds
    // goes on asking it until the next recording is announced.
    if (m_durationTimer)
        m_durationTimer->stop();
    if (m_timerPresenter)
        m_timerPresenter->reset();
}

} // namespace orvel
