#pragma once

#include <functional>
#include <memory>

namespace orvel {

// A timer that calls its handler at every tick and counts the ticks since it
// was started or resumed. Those who count time with it take a factory, so
// that a test can make timers it ticks by hand.
class CountingTimer {
public:
    using Handler = std::function<void()>;
    using Factory = std::function<std::unique_ptr<CountingTimer>(Handler handler)>;

    virtual ~CountingTimer() = default;

    // With immediately set, the handler runs at once (not counted as a tick).
    virtual void start(double intervalSeconds, bool repeats, bool immediately) = 0;
    // Continues the count where stop() left it, ticking every second, with an
    // immediate call of the handler.
    virtual void resume() = 0;
    // Ends the ticking, keeps the count for resume() and sets it to 0.
    virtual void stop() = 0;
    virtual int spentTime() const = 0;
};

} // namespace orvel
