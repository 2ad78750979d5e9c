/*
 * Replaces real time with a clock the test moves. Timers enter a shared list when made and leave
 * it when destroyed; advance() walks that list second by second, and each timer calls its handler
 * for the intervals that have ended.
 */
#include "app/testing/ManualTimers.h"

#include <algorithm>

namespace orvel {

ManualTimer::ManualTimer(Handler handler, std::shared_ptr<std::vector<ManualTimer*>> registry)
    : m_handler(std::move(handler))
    , m_registry(std::move(registry))
{
    m_registry->push_back(this);
}

ManualTimer::~ManualTimer()
{
    std::erase(*m_registry, this);
}

void ManualTimer::start(double intervalSeconds, bool repeats, bool immediately)
{
    // This first call is not a tick: it leaves m_spentTime as it was.
    if (immediately)
        m_handler();
    m_intervalSeconds = intervalSeconds;
    m_repeats = repeats;
    m_scheduled = true;
    m_fired = false;
    m_sinceTick = 0;
}

void ManualTimer::resume()
{
    m_spentTime = m_lastSpentTime;
    start(1.0, true, true);
}

void ManualTimer::stop()
{
    // A second stop would otherwise overwrite the count saved for resume() with 0.
    if (!m_scheduled)
        return;
    m_scheduled = false;
    m_lastSpentTime = m_spentTime;
    m_spentTime = 0;
}

void ManualTimer::advanceOneSecond()
{
    m_sinceTick += 1;
    // A handler may destroy its own timer.
    const std::shared_ptr<std::vector<ManualTimer*>> registry = m_registry;
    // The remainder carries over: a repeating interval of 2.5 ticks at second 3, keeps 0.5, and
    // ticks again at second 5. An interval of 0.5 ticks twice a second.
    while (isTicking() && m_intervalSeconds > 0 && m_sinceTick >= m_intervalSeconds) {
        m_sinceTick -= m_intervalSeconds;
        tick();
        if (std::ranges::find(*registry, this) == registry->end())
            return;
    }
}

void ManualTimer::tick()
{
    ++m_spentTime;
    m_fired = true;
    m_handler();
}

CountingTimer::Factory ManualTimers::factory()
{
    return [registry = m_timers](CountingTimer::Handler handler) -> std::unique_ptr<CountingTimer> {
        return std::make_unique<ManualTimer>(std::move(handler), registry);
    };
}

void ManualTimers::advance(int seconds)
{
    for (int second = 0; second < seconds; ++second) {
        // Walks a copy because handlers may make or destroy timers, and looks each one up in the
        // live list before using its pointer.
        const std::vector<ManualTimer*> ticking = *m_timers;
        for (ManualTimer* timer : ticking) {
            if (std::ranges::find(*m_timers, timer) != m_timers->end())
                timer->advanceOneSecond();
        }
    }
}

} // namespace orvel
