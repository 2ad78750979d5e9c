#include "Platform/recording/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;

constexpr HostTime kInterval = 1'000'000'000ns / 30;
constexpr HostTime kQuickGrab = 5ms;
constexpr int kMostRepeated = 15;

// Time that moves only when the reader grabs or sleeps: a sleep wakes at its
// time, or later by what the case says for that wake-up.
class StandInClock final : public FramePacer::Clock {
public:
    explicit StandInClock(std::map<int, HostTime> lateWakes) : m_lateWakes(std::move(lateWakes)) {}

    HostTime now() const override { return m_now; }
    void sleepUntil(HostTime time) override
    {
        const auto late = m_lateWakes.find(m_wakes++);
        m_now = std::max(m_now, time) + (late == m_lateWakes.end() ? 0ns : late->second);
    }
    void pass(HostTime span) { m_now += span; }

private:
    HostTime m_now = 1000s;
    int m_wakes = 0;
    std::map<int, HostTime> m_lateWakes;
};

struct HandedOver {
    HostTime stamp;
    bool repeated;
};

struct PacedRun {
    std::vector<HandedOver> frames;
    HostTime firstTick;
    int ticks;
    int repeatedTicks;
    int lostTicks;
};

// Reads for the ticks of a second and a half; the reads the case names take
// that long, the others kQuickGrab.
PacedRun runPaced(const std::map<int, HostTime>& slowReads, const std::map<int, HostTime>& lateWakes)
{
    StandInClock clock(lateWakes);
    FramePacer pacer(clock, kInterval, kMostRepeated);
    PacedRun run {{}, clock.now(), 0, 0, 0};
    const HostTime end = run.firstTick + 45 * kInterval;
    std::atomic<bool> stopping = false;
    int reads = 0;
    pacer.run(
        stopping,
        [&](HostTime stamp) {
            run.frames.push_back({stamp, false});
            const auto slow = slowReads.find(reads++);
            clock.pass(slow == slowReads.end() ? kQuickGrab : slow->second);
            stopping = clock.now() >= end;
            return true;
        },
        [&](HostTime stamp) { run.frames.push_back({stamp, true}); });
    run.ticks = pacer.ticks();
    run.repeatedTicks = pacer.repeatedTicks();
    run.lostTicks = pacer.lostTicks();
    return run;
}

std::int64_t tickOf(const PacedRun& run, HostTime stamp)
{
    return (stamp - run.firstTick) / kInterval;
}

TEST(FramePacerTest, EveryTickGetsOneFrameWhoseTimeRisesPastTheLastWhateverComesLate)
{
    struct Case {
        std::string name;
        std::map<int, HostTime> slowReads;
        std::map<int, HostTime> lateWakes;
        int repeated;
    };
    const std::vector<Case> cases = {
        {"all on time", {}, {}, 0},
        // Read 3 ends in tick 4: read 4 follows at once, in tick 4, late.
        {"a grab late by under a frame", {{3, kInterval + 10ms}}, {}, 0},
        // Read 3 ends in tick 5: tick 4 gets read 3's frame again.
        {"a grab late by more than a frame", {{3, 2 * kInterval + 10ms}}, {}, 1},
        {"a grab late by three and a half frames", {{3, 4 * kInterval + 17ms}}, {}, 3},
        {"a wake-up late by more than two frames", {}, {{5, 2 * kInterval + 20ms}}, 2},
        {"a wake-up late by a frame to the nanosecond", {}, {{5, kInterval}}, 1},
        {"slow grabs in a row", {{2, 40ms}, {3, 40ms}, {4, 40ms}, {5, 40ms}}, {}, 0},
        {"a late wake-up after a late grab", {{7, 3 * kInterval}}, {{8, 50ms}}, 3},
        {"the longest stall that is still repeated", {{10, (kMostRepeated + 2) * kInterval - 1ns}}, {}, kMostRepeated},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PacedRun run = runPaced(test.slowReads, test.lateWakes);

        EXPECT_EQ(run.repeatedTicks, test.repeated);
        EXPECT_EQ(run.lostTicks, 0);
        ASSERT_EQ(int(run.frames.size()), run.ticks);
        for (std::size_t i = 0; i < run.frames.size(); ++i) {
            // One frame a tick, in order: none lost, none two to a tick.
            EXPECT_EQ(tickOf(run, run.frames[i].stamp), std::int64_t(i)) << "frame " << i;
            if (i > 0) {
                EXPECT_GT(run.frames[i].stamp, run.frames[i - 1].stamp) << "frame " << i;
            }
            // A copy is stamped at its own tick, never between two reads' times.
            if (run.frames[i].repeated) {
                EXPECT_EQ(run.frames[i].stamp, run.firstTick + std::int64_t(i) * kInterval) << "frame " << i;
            }
        }
        EXPECT_EQ(std::count_if(run.frames.begin(), run.frames.end(), [](const HandedOver& f) { return f.repeated; }),
                  test.repeated);
    }
}

TEST(FramePacerTest, AStallLongerThanTheRepeatsCoverLeavesItsTicksOutAndGoesOnWithTheNext)
{
    const HostTime stall = (kMostRepeated + 2) * kInterval + 10ms;
    const PacedRun run = runPaced({{4, stall}}, {});

    EXPECT_EQ(run.repeatedTicks, 0);
    EXPECT_EQ(run.lostTicks, kMostRepeated + 1);
    EXPECT_EQ(int(run.frames.size()) + run.lostTicks, run.ticks);
    std::map<std::int64_t, int> framesInTick;
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        EXPECT_FALSE(run.frames[i].repeated);
        ++framesInTick[tickOf(run, run.frames[i].stamp)];
        if (i > 0) {
            EXPECT_GT(run.frames[i].stamp, run.frames[i - 1].stamp);
        }
    }
    for (const auto& [tick, frames] : framesInTick)
        EXPECT_EQ(frames, 1) << "tick " << tick;
    // The read after the stall is made at once, in the tick the stall ends in.
    EXPECT_EQ(tickOf(run, run.frames[5].stamp), 4 + kMostRepeated + 2);
}

TEST(FramePacerTest, AFailedReadEndsTheReadingWithNoFurtherFrame)
{
    StandInClock clock({});
    FramePacer pacer(clock, kInterval, kMostRepeated);
    std::atomic<bool> stopping = false;
    int reads = 0;
    int repeats = 0;
    pacer.run(
        stopping,
        [&](HostTime) {
            clock.pass(3 * kInterval);
            return ++reads < 3;
        },
        [&](HostTime) { ++repeats; });

    EXPECT_EQ(reads, 3);
    EXPECT_EQ(repeats, 4);
}

} // namespace
} // namespace orvel
