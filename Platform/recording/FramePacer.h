#pragma once

#include "Platform/media/HostClock.h"

#include <atomic>
#include <functional>
#include <vector>

namespace orvel {

// Paces the reads of a frame source to the ticks of a steady rate, counted
// from the first read, on the thread that runs it. Every tick gets one
// frame: a reader that wakes late reads at once, stamped with the time it
// reads, and goes back to the ticks; each tick it slept through wholly (a
// grab or a wake-up late by more than a frame) gets the last frame again,
// stamped at the tick's own time, so the movie keeps its rate and its times
// only rise, one frame a tick, never two.
class FramePacer {
public:
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual HostTime now() const = 0;
        virtual void sleepUntil(HostTime time) = 0;
    };
    // The host clock, and sleeping on it.
    static Clock& hostClock();

    // Reads a frame stamped with the time given; false ends the reading.
    using ReadFrame = std::function<bool(HostTime stamp)>;
    // Hands the last frame read over again, stamped with the time given.
    using RepeatFrame = std::function<void(HostTime stamp)>;

    // mostRepeatedTicks: a longer stall, which the movie shows as a still
    // picture either way, is left a gap instead of handing over a burst of
    // copies; its ticks count as lost.
    FramePacer(Clock& clock, HostTime interval, int mostRepeatedTicks);

    // Reads until the reading ends or stopping is set, checked after each read.
    void run(const std::atomic<bool>& stopping, const ReadFrame& read, const RepeatFrame& repeat);

    // The ticks since the first read, the one being read included.
    int ticks() const { return m_ticks.load(); }
    int repeatedTicks() const { return m_repeated.load(); }
    int lostTicks() const { return m_lost.load(); }

private:
    // The ticks before `now` that no read was made in since the last one.
    std::vector<HostTime> ticksSleptThrough(HostTime now);

    Clock& m_clock;
    const HostTime m_interval;
    const int m_mostRepeatedTicks;
    HostTime m_firstTick {};
    // The first tick no read has been made for yet.
    std::int64_t m_dueTick = 0;
    std::atomic<int> m_ticks = 0;
    std::atomic<int> m_repeated = 0;
    std::atomic<int> m_lost = 0;
};

} // namespace orvel
