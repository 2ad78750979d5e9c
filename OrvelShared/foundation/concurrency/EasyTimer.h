#pragma once

#include "OrvelShared/foundation/concurrency/CountingTimer.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

namespace orvel {

// A main-thread timer that calls its handler at every tick and counts the
// ticks since it was started or resumed. It lives on the main thread and is
// stopped and destroyed there; start() may be called from any thread.
class EasyTimer : public QObject, public CountingTimer {
    Q_OBJECT
public:
    explicit EasyTimer(std::function<void()> handler, QObject* parent = nullptr);
    ~EasyTimer() override;

    // Makes EasyTimers, for those who take their timers from a factory.
    static CountingTimer::Factory factory();

    // With immediately set, the handler runs at once on the calling thread
    // (not counted as a tick). The timer itself is scheduled one main-queue
    // turn later; a timer that is still running is stopped first, so one
    // EasyTimer never ticks twice per interval.
    void start(double intervalSeconds, bool repeats, bool immediately) override;

    // Continues the count where stop() left it, ticking every second, with an
    // immediate call of the handler.
    void resume() override;

    // Ends the ticking (also a start that has not been scheduled yet), keeps
    // the count for resume() and sets it to 0. Without a running timer the
    // counts stay as they are.
    void stop() override;

    int spentTime() const override { return m_spentTime; }

private:
    void schedule(int intervalMilliseconds, bool repeats, quint64 generation);
    void tick();

    std::function<void()> m_handler;
    std::unique_ptr<QTimer> m_timer;
    std::atomic<int> m_spentTime = 0;
    std::atomic<int> m_lastSpentTime = 0;
    // Every start() and stop() takes a new generation; a scheduling block of
    // an older generation does nothing.
    std::atomic<quint64> m_generation = 0;
};

} // namespace orvel
