/*
 * Runs a read loop on a fixed tick grid. Each pass of run takes the time, lets ticksSleptThrough
 * settle the ticks missed since the last read, repeats the frame for those, reads once and sleeps
 * until the next due tick. The counters are atomic, so another thread can ask for them while the
 * loop runs.
 */
#include "Platform/recording/FramePacer.h"

#include <algorithm>
#include <thread>

namespace orvel {

namespace {

class SteadyPacingClock final : public FramePacer::Clock {
public:
    HostTime now() const override { return hostClockNow(); }
    void sleepUntil(HostTime time) override
    {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(time)));
    }
};

} // namespace

FramePacer::Clock& FramePacer::hostClock()
{
    static SteadyPacingClock clock;
    return clock;
}

FramePacer::FramePacer(Clock& clock, HostTime interval, int mostRepeatedTicks)
    : m_clock(clock)
    , m_interval(interval)
    , m_mostRepeatedTicks(mostRepeatedTicks)
{
}

void FramePacer::run(const std::atomic<bool>& stopping, const ReadFrame& read, const RepeatFrame& repeat)
{
    m_firstTick = m_clock.now();
    m_dueTick = 0;
    while (!stopping) {
        const HostTime now = m_clock.now();
        for (const HostTime tick : ticksSleptThrough(now))
            repeat(tick);
        if (!read(now))
            return;
        // Reckoned from the first tick, not from this read, so late wake-ups do not add up.
        m_clock.sleepUntil(m_firstTick + m_dueTick * m_interval);
    }
}

std::vector<HostTime> FramePacer::ticksSleptThrough(HostTime now)
{
    // A read made any time within a tick is that tick's frame; one made
    // early, which a sleep does not do, is the due tick's.
    const std::int64_t current = std::max<std::int64_t>(m_dueTick, (now - m_firstTick) / m_interval);
    // With tick 3 due and a read made in tick 5, ticks 3 and 4 were slept through: both are
    // repeated, m_ticks grows by 3 and tick 6 is due next.
    const std::int64_t sleptThrough = current - m_dueTick;
    std::vector<HostTime> repeats;
    if (sleptThrough <= m_mostRepeatedTicks) {
        for (std::int64_t tick = m_dueTick; tick < current; ++tick)
            repeats.push_back(m_firstTick + tick * m_interval);
        m_repeated += static_cast<int>(sleptThrough);
    } else {
        // Past the limit none of the stall's ticks is repeated, not even the first few.
        m_lost += static_cast<int>(sleptThrough);
    }
    m_ticks += static_cast<int>(sleptThrough + 1);
    m_dueTick = current + 1;
    return repeats;
}

} // namespace orvel
