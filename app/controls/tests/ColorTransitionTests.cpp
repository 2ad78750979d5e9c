/*
 * Checks a colour value that either jumps to a colour or moves to it over time, calling back when
 * the shown colour changes. Each test sets a start colour, starts a transition and then runs the
 * event loop, since the steps in between need events to be processed.
 */
#include "app/controls/ColorTransition.h"

#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::processEventsUntil;
using namespace std::chrono_literals;

namespace {

// A transition that counts how often the shown colour changed.
class ColorTransitionTest : public ::testing::Test {
protected:
    int changes = 0;
    // Declared after the counter, so the counter exists before the callback can run and outlives
    // the transition.
    ColorTransition transition{[this] { ++changes; }};
};

} // namespace

TEST_F(ColorTransitionTest, MovesThroughIntermediateColoursToTheTarget)
{
    transition.set(Qt::black);
    transition.animateTo(Qt::white, 200ms);
    EXPECT_TRUE(transition.isRunning());
    EXPECT_EQ(transition.target(), QColor(Qt::white));
    bool sawBetween = false;
    EXPECT_TRUE(processEventsUntil([&] {
        const int red = transition.value().red();
        // From black to white, red runs from 0 to 255, so a value strictly between them proves an
        // intermediate colour. The flag stays set once one was seen.
        sawBetween = sawBetween || (red > 0 && red < 255);
        return !transition.isRunning();
    }));
    EXPECT_TRUE(sawBetween);
    EXPECT_EQ(transition.value(), QColor(Qt::white));
    // The start and end colours can account for two changes; a third needs a step between them.
    EXPECT_GT(changes, 2);
}

TEST_F(ColorTransitionTest, ANewTargetReplacesTheRunningTransitionAndWins)
{
    transition.set(Qt::black);
    transition.animateTo(Qt::red, 200ms);
    transition.animateTo(Qt::blue, 100ms);
    EXPECT_EQ(transition.target(), QColor(Qt::blue));
    EXPECT_TRUE(processEventsUntil([&] { return !transition.isRunning(); }));
    EXPECT_EQ(transition.value(), QColor(Qt::blue));
}

TEST_F(ColorTransitionTest, SettingAColourEndsTheTransitionAtOnce)
{
    transition.set(Qt::black);
    transition.animateTo(Qt::white, 200ms);
    transition.set(Qt::green);
    EXPECT_FALSE(transition.isRunning());
    EXPECT_EQ(transition.value(), QColor(Qt::green));
    // Waits past the 200 ms of the dropped transition, so a late step from it would show.
    orvel::testing::processEventsFor(250ms);
    EXPECT_EQ(transition.value(), QColor(Qt::green));
}

TEST_F(ColorTransitionTest, TheColourAlreadyShownStartsNoTransition)
{
    transition.set(Qt::black);
    // Clears what setting the start colour may have counted.
    changes = 0;
    transition.animateTo(Qt::black, 200ms);
    EXPECT_FALSE(transition.isRunning());
    EXPECT_EQ(changes, 0);
}
