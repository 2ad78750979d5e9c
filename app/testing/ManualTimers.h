#pragma once

#include "OrvelShared/foundation/concurrency/CountingTimer.h"

#include <memory>
#include <vector>

namespace orvel {

class ManualTimers;

// A counting timer that ticks only when its test advances the clock, with
// the counting rules of the application's timer.
class ManualTimer final : public CountingTimer {
public:
    ManualTimer(Handler handler, std::shared_ptr<std::vector<ManualTimer*>> registry);
    ~ManualTimer() override;

    void start(double intervalSeconds, bool repeats, bool immediately) override;
    void resume() override;
    void stop() override;
    int spentTime() const override { return m_spentTime; }

    bool isTicking() const { return m_scheduled && (m_repeats || !m_fired); }
    double intervalSeconds() const { return m_intervalSeconds; }

    // One second of the test's clock: the ticks of the intervals it ends.
    void advanceOneSecond();

private:
    void tick();

    Handler m_handler;
    std::shared_ptr<std::vector<ManualTimer*>> m_registry;
    double m_intervalSeconds = 0;
    double m_sinceTick = 0;
    bool m_repeats = false;
    bool m_scheduled = false;
    bool m_fired = false;
    int m_spentTime = 0;
    int m_lastSpentTime = 0;
};

// The factory of the timers a test ticks by hand, and their clock.
class ManualTimers final {
public:
    CountingTimer::Factory factory();

    // Moves the clock on whole seconds, one at a time; a timer made or
    // stopped by a handler takes part from the next second on.
    void advance(int seconds);

    // The timers that exist, oldest first.
    const std::vector<ManualTimer*>& timers() const { return *m_timers; }

private:
    std::shared_ptr<std::vector<ManualTimer*>> m_timers = std::make_shared<std::vector<ManualTimer*>>();
};

} // namespace orvel
