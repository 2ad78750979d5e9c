/*
 * Drives the countdown before a recording and the clock shown during one with timers that move
 * only when the test advances them, so that minutes pass at once and each tick is exact. The
 * countdown reports through two callbacks, one for the seconds left and one for its end. The
 * recording's timer is driven by the recording's events in their real order, will start, did
 * start, pause or stop, and what it tells its presenter is collected in a list.
 */
#include "app/recording/ScreenRecordingManagerTimerPresenter.h"
#include "app/recording/ScreenRecordingTimer.h"
#include "app/recording/TimerBeforeRecordingManager.h"
#include "app/testing/ManualTimers.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A countdown on a clock the test moves, recording what it tells.
class CountdownTest : public ::testing::Test {
protected:
    void start(int seconds)
    {
        manager.start(
            seconds, [this](int secondsLeft) { ticks.push_back(secondsLeft); },
            [this](TimerBeforeRecordingResult result) { results.push_back(result); });
    }

    ManualTimers clock;
    // Declared after the clock because it is built from the clock's factory; members are made in
    // the order they are declared.
    TimerBeforeRecordingManager manager{clock.factory()};
    std::vector<int> ticks;
    std::vector<TimerBeforeRecordingResult> results;
};

TEST_F(CountdownTest, CountsDownOneSecondApartAndExpiresOnceRightAfterZero)
{
    start(3);
    EXPECT_EQ(ticks, std::vector<int>{3}) << "the first number shows at once";
    // A single timer that repeats each second, not one for every number.
    ASSERT_EQ(clock.timers().size(), 1u);
    EXPECT_EQ(clock.timers().front()->intervalSeconds(), 1.0);

    for (const auto& expected : {std::vector<int>{3, 2}, std::vector<int>{3, 2, 1}}) {
        clock.advance(1);
        EXPECT_EQ(ticks, expected);
        EXPECT_TRUE(results.empty());
    }
    // Zero is shown and the countdown expires within the same tick: three seconds for a countdown
    // of 3, with four numbers told.
    clock.advance(1);
    EXPECT_EQ(ticks, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(results, std::vector{TimerBeforeRecordingResult::expired});
    EXPECT_FALSE(manager.isRunning());

    clock.advance(5);
    manager.cancel();
    EXPECT_EQ(ticks.size(), 4u) << "nothing ticks after the end";
    EXPECT_EQ(results.size(), 1u) << "a Cancel after the end must not end the recording that began";
}

TEST_F(CountdownTest, ACountdownOfZeroExpiresAtOnceAndNeverTicksAgain)
{
    // The whole countdown happens inside start, before any time passes, so a caller must expect
    // its completion before start returns.
    start(0);
    EXPECT_EQ(ticks, std::vector<int>{0});
    EXPECT_EQ(results, std::vector{TimerBeforeRecordingResult::expired});
    clock.advance(3);
    EXPECT_EQ(ticks, std::vector<int>{0});
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CountdownTest, CancelStopsTheTicksAndCompletesOnceAsCancelled)
{
    manager.cancel();
    EXPECT_TRUE(results.empty()) << "no countdown, nothing to cancel";

    start(3);
    clock.advance(1);
    manager.cancel();
    EXPECT_EQ(results, std::vector{TimerBeforeRecordingResult::cancelled});
    // The countdown is already over, so this second cancel must not complete it again.
    manager.cancel();
    clock.advance(5);
    EXPECT_EQ(ticks, (std::vector<int>{3, 2}));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CountdownTest, ANewCountdownDropsTheOldOneWithoutCompletingIt)
{
    start(3);
    clock.advance(1);
    std::vector<int> newTicks;
    int newCompletions = 0;
    manager.start(
        2, [&](int secondsLeft) { newTicks.push_back(secondsLeft); },
        [&](TimerBeforeRecordingResult) { ++newCompletions; });
    // One second more than the new countdown needs. The old one would have gone on to 1 and 0 in
    // this time, so its unchanged ticks show that its timer was stopped.
    clock.advance(3);
    EXPECT_EQ(ticks, (std::vector<int>{3, 2}));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(newTicks, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(newCompletions, 1);
}

// What the recording's time would show, and whether it was taken away.
class ShownTimes final : public ScreenRecordingManagerTimerPresenter {
public:
    void showTime(const QString& text) override { shown.push_back(text); }
    // Kept in the same list as the running times, with a mark, so that the order of the two can be
    // checked.
    void showPaused(const QString& text) override { shown.push_back(text + QStringLiteral(" paused")); }
    void reset() override { ++resets; }

    std::vector<QString> shown;
    int resets = 0;
};

class ScreenRecordingTimerTest : public ::testing::Test {
protected:
    ManualTimers clock;
    std::shared_ptr<ShownTimes> times = std::make_shared<ShownTimes>();
    ScreenRecordingTimer timer{times, clock.factory()};

    // An empty string when nothing has been shown yet, as back() may not be called on an empty
    // vector.
    QString lastShown() const { return times->shown.empty() ? QString() : times->shown.back(); }
};

TEST_F(ScreenRecordingTimerTest, ShowsMinutesAndSecondsFromTheStartWithMinutesUncapped)
{
    timer.screencastWillStart(QRectF(0, 0, 100, 100));
    clock.advance(2);
    EXPECT_TRUE(times->shown.empty()) << "nothing counts before the recording runs";

    timer.screencastDidStart();
    EXPECT_EQ(times->shown, std::vector{QStringLiteral("00:00")});
    clock.advance(65);
    EXPECT_EQ(lastShown(), QStringLiteral("01:05"));
    EXPECT_EQ(timer.elapsedSeconds(), 65);
    // Advances by the rest of the hour, 3535 seconds, to reach 3600 in all: 60 full minutes are
    // shown as 60:00, without hours.
    clock.advance(3600 - 65);
    EXPECT_EQ(lastShown(), QStringLiteral("60:00"));
    clock.advance(6000 - 3600);
    EXPECT_EQ(lastShown(), QStringLiteral("100:00"));
    EXPECT_EQ(times->resets, 0);
}

TEST_F(ScreenRecordingTimerTest, APauseHoldsTheTimeAndTheResumeGoesOnFromIt)
{
    timer.screencastWillStart(QRectF(0, 0, 100, 100));
    timer.screencastDidStart();
    clock.advance(10);
    EXPECT_EQ(lastShown(), QStringLiteral("00:10"));

    timer.screencastDidPause();
    EXPECT_EQ(lastShown(), QStringLiteral("00:10 paused"));
    // Taken after the paused text was shown, so an entry beyond this count could only be a tick
    // during the pause.
    const std::size_t shownBeforePause = times->shown.size();
    clock.advance(7);
    EXPECT_EQ(times->shown.size(), shownBeforePause) << "the paused time does not count";

    timer.screencastDidResume();
    EXPECT_EQ(lastShown(), QStringLiteral("00:10")) << "shown again at once";
    // Ten seconds before the pause and one after it make 11; the seven in between are left out.
    clock.advance(1);
    EXPECT_EQ(lastShown(), QStringLiteral("00:11"));
}

TEST(ScreenRecordingTimerEndTest, EveryEndOfTheRecordingStopsTheCountAndTakesTheTimeAway)
{
    // The four events that can end a recording, each wrapped in a function so that the same run
    // can be closed by any of them.
    const std::vector<std::pair<const char*, std::function<void(ScreenRecordingTimer&)>>> ends{
        {"failed start", [](ScreenRecordingTimer& t) { t.screencastDidFailToStart(ErrorValue(QStringLiteral("no"))); }},
        {"finish",
         [](ScreenRecordingTimer& t) { t.screencastDidFinish(QUrl(QStringLiteral("file:///m.mp4")), false); }},
        {"failed finish",
         [](ScreenRecordingTimer& t) { t.screencastDidFailToFinish(ErrorValue(QStringLiteral("no"))); }},
        {"stop by itself", [](ScreenRecordingTimer& t) { t.screencastDidStop(ErrorValue(QStringLiteral("gone"))); }},
    };
    for (const auto& [name, end] : ends) {
        // A new clock, presenter and timer for each end, so that the resets and shown times
        // counted belong to that end alone.
        ManualTimers clock;
        const auto times = std::make_shared<ShownTimes>();
        ScreenRecordingTimer timer(times, clock.factory());
        timer.screencastWillStart(QRectF(0, 0, 100, 100));
        timer.screencastDidStart();
        clock.advance(3);
        timer.screencastWillStop();
        EXPECT_EQ(times->resets, 0) << name << ": the time stays while the movie is finished";

        end(timer);
        EXPECT_EQ(times->resets, 1) << name;
        const std::size_t shown = times->shown.size();
        // A count still running would add three more times here.
        clock.advance(3);
        EXPECT_EQ(times->shown.size(), shown) << name;
    }
}

} // namespace
} // namespace orvel
