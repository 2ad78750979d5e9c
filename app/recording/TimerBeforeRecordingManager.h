#pragma once

#include "app/recording/TimerBeforeRecordingManagerHandler.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace orvel {

// The countdown before a recording: one tick a second to the handler, then
// expired; or cancelled when asked. Main thread.
class TimerBeforeRecordingManager final {
public:
    template<class Handler>
    void start(int seconds, Handler* handler)
    {
        startCountdown(seconds, handler, handler);
    }
    void cancel();
    bool isRunning() const { return m_timer != nullptr; }

private:
    void startCountdown(int seconds, QObject* owner, TimerBeforeRecordingManagerHandler* handler);
    void finish(TimerBeforeRecordingResult result);

    std::unique_ptr<QTimer> m_timer;
    QPointer<QObject> m_owner;
    TimerBeforeRecordingManagerHandler* m_handler = nullptr;
    int m_secondsLeft = 0;
};

} // namespace orvel
