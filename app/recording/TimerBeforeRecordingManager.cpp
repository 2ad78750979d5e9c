#include "app/recording/TimerBeforeRecordingManager.h"

#include "OrvelShared/foundation/concurrency/EasyTimer.h"

namespace orvel {

TimerBeforeRecordingManager::TimerBeforeRecordingManager() : TimerBeforeRecordingManager(EasyTimer::factory())
{
}

TimerBeforeRecordingManager::TimerBeforeRecordingManager(CountingTimer::Factory makeTimer)
    : m_makeTimer(std::move(makeTimer))
{
}

TimerBeforeRecordingManager::~TimerBeforeRecordingManager() = default;

void TimerBeforeRecordingManager::start(int seconds, Tick tick, Completion completion)
{
    if (m_easyTimer)
        m_easyTimer->stop();
    m_seconds = seconds;
    m_tick = std::move(tick);
    m_timerCompletionResult = std::move(completion);
    m_isRunning = true;
    // The timer is the manager's own, so its handler never outlives it.
    m_easyTimer = m_makeTimer([this] { countDown(); });
    // The first number shows at once; a countdown of 0 ends right there,
    // before its timer would tick a second time.
    countDown();
    if (m_isRunning)
        m_easyTimer->start(1.0, true, false);
}

void TimerBeforeRecordingManager::countDown()
{
    const int secondsLeft = m_seconds - m_easyTimer->spentTime();
    m_tick(secondsLeft);
    if (secondsLeft < 1 && m_isRunning)
        finish(TimerBeforeRecordingResult::expired);
}

void TimerBeforeRecordingManager::cancel()
{
    if (m_isRunning)
        finish(TimerBeforeRecordingResult::cancelled);
}

void TimerBeforeRecordingManager::finish(TimerBeforeRecordingResult result)
{
    m_easyTimer->stop();
    m_isRunning = false;
    // A copy: the completion may start the next countdown.
    const Completion completion = m_timerCompletionResult;
    if (completion)
        completion(result);
}

} // namespace orvel
