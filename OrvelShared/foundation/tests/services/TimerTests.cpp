/*
 * Checks a repeating timer's counting, stopping and resuming, and the formatting of seconds as
 * text. Ticks arrive through the main thread's event loop, so the tests pump that loop while they
 * wait and compare the timer's spent time with the number of callback calls. The immediate call of
 * start() counts as a call but not as spent time.
 */
#include "OrvelShared/foundation/concurrency/EasyTimer.h"
#include "OrvelShared/foundation/concurrency/TimerFormatter.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <thread>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

constexpr double shortInterval = 0.02;

class EasyTimerTest : public ::testing::Test {
protected:
    int calls = 0;
    // One call off the main thread leaves this false for the rest of the test.
    bool ticksOnMainThread = true;
    // Declared last, so the members its callback uses are initialised before it and destroyed
    // after it.
    EasyTimer timer{[this] {
        ++calls;
        ticksOnMainThread = ticksOnMainThread && MainQueue::isMainThread();
    }};

    bool waitForSpentTime(int expected)
    {
        return orvel::testing::processEventsUntil([&] { return timer.spentTime() == expected; }, 10s);
    }
};

} // namespace

TEST_F(EasyTimerTest, CountsTicksStopsAndResumesWhereItStopped)
{
    timer.start(shortInterval, true, true);
    EXPECT_EQ(calls, 1) << "the immediate call happens before start() returns";
    EXPECT_EQ(timer.spentTime(), 0);

    ASSERT_TRUE(waitForSpentTime(3));
    timer.stop();
    // One immediate call and three ticks make four; stopping sets the visible count back to 0.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(timer.spentTime(), 0);

    // Resuming calls back at once, the fifth call, and restores the count of 3. The next tick
    // brings 4 and the sixth call.
    timer.resume();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(timer.spentTime(), 3);
    ASSERT_TRUE(waitForSpentTime(4)) << "resume ticks every second";
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(ticksOnMainThread);
}

TEST_F(EasyTimerTest, ASecondStopKeepsTheCountOfTheFirst)
{
    timer.start(shortInterval, true, false);
    ASSERT_TRUE(waitForSpentTime(2));
    timer.stop();
    // The visible count is already 0 here; storing it again would lose the 2 that resume() has to
    // restore.
    timer.stop();
    timer.resume();
    EXPECT_EQ(timer.spentTime(), 2);
    timer.stop();
}

TEST_F(EasyTimerTest, StartingARunningTimerReplacesItsTicking)
{
    timer.start(shortInterval, true, false);
    ASSERT_TRUE(waitForSpentTime(2));
    timer.start(60.0, true, false);
    // At 20 ms the earlier ticking would add about fifteen in this time, far beyond the limit of
    // 3.
    orvel::testing::processEventsFor(300ms);
    EXPECT_LE(timer.spentTime(), 3) << "the earlier timer went on ticking";
    timer.stop();
}

TEST_F(EasyTimerTest, StopBeforeTheTimerIsScheduledCancelsIt)
{
    timer.start(shortInterval, true, false);
    // No events are processed between start and stop, so the timer is cancelled before its first
    // tick can arrive.
    timer.stop();
    orvel::testing::processEventsFor(200ms);
    EXPECT_EQ(calls, 0);
}

TEST_F(EasyTimerTest, AOneShotTimerTicksOnce)
{
    timer.start(shortInterval, false, false);
    ASSERT_TRUE(waitForSpentTime(1));
    orvel::testing::processEventsFor(200ms);
    EXPECT_EQ(calls, 1);
    // The count stays at 1 after the single tick until stop() resets it.
    timer.stop();
    EXPECT_EQ(timer.spentTime(), 0);
}

TEST_F(EasyTimerTest, StartedFromAnotherThreadTheImmediateCallRunsThereAndTicksOnTheMainThread)
{
    bool immediateCallOnMainThread = true;
    EasyTimer worker([&] {
        // A spent time of 0 marks the immediate call; later calls are ticks.
        if (worker.spentTime() == 0)
            immediateCallOnMainThread = MainQueue::isMainThread();
        else
            ticksOnMainThread = ticksOnMainThread && MainQueue::isMainThread();
    });
    // Joining first ensures that the immediate call has finished before the main thread pumps
    // events and reads the flags.
    std::thread([&] { worker.start(shortInterval, true, true); }).join();
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return worker.spentTime() == 2; }, 10s));
    worker.stop();
    EXPECT_FALSE(immediateCallOnMainThread);
    EXPECT_TRUE(ticksOnMainThread);
}

TEST(TimerFormatterTest, WritesMinutesAndSecondsWithMinutesUncapped)
{
    // 6000 seconds give 100 minutes, with no hours split off. For -65, division and remainder both
    // keep the sign: -1 and -5.
    const std::vector<std::pair<int, QString>> cases{
        {0, QStringLiteral("00:00")},   {5, QStringLiteral("00:05")},   {59, QStringLiteral("00:59")},
        {65, QStringLiteral("01:05")},  {3600, QStringLiteral("60:00")}, {6000, QStringLiteral("100:00")},
        {-65, QStringLiteral("-1:-5")},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(TimerFormatter::formattedTimeString(seconds), expected) << seconds;
}
