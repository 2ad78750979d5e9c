#include "app/recording/TimerBeforeRecordingManager.h"

namespace orvel {

void TimerBeforeRecordingManager::startCountdown(int seconds, QObject* owner,
                                                 TimerBeforeRecordingManagerHandler* handler)
{
    cancel();
    m_owner = owner;
    m_handler = handler;
    m_secondsLeft = seconds;
    handler->timerBeforeRecordingWillStart(seconds);
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(1000);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        --m_secondsLeft;
        if (m_owner)
            m_handler->timerBeforeRecordingDidTick(m_secondsLeft);
        if (m_secondsLeft <= 0)
            finish(TimerBeforeRecordingResult::expired);
    });
    m_timer->start();
}

void TimerBeforeRecordingManager::cancel()
{
    if (m_timer)
        finish(TimerBeforeRecordingResult::cancelled);
}

void TimerBeforeRecordingManager::finish(TimerBeforeRecordingResult result)
{
    m_timer.reset();
    if (m_owner)
        m_handler->timerBeforeRecordingDidFinish(result);
}

} // namespace orvel
