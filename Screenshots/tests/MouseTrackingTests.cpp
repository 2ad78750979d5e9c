/*
 * Checks the mouse listener, and the rectangle made from its events, with pointer input sent
 * through the X server. The events are delivered by the event loop, so each test sends its input
 * and then runs the loop, either until the awaited state shows or for 100 ms where nothing more
 * may come.
 */
#include "Screenshots/MouseEventsHandler.h"
#include "Screenshots/ScreenshotRectHandler.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <gtest/gtest.h>

namespace orvel::Screenshots {
namespace {

using testing::XInput::drag;

struct DragCase {
    QPoint from;
    QPoint to;
    int button;
    QRectF rect;
};

// The drags of a screenshot tool's selection arrive from the X server, as
// another program's would.
TEST(ScreenshotRectHandler, TheLastPressAndReleaseSpanTheSelection)
{
    const DragCase cases[] = {
        {{500, 400}, {100, 100}, 1, QRectF(100, 100, 400, 300)},
        {{120, 80}, {320, 280}, 3, QRectF(120, 80, 200, 200)},
    };
    for (const DragCase& c : cases) {
        // Each case needs a new tracker: a release point left from the case before would end the
        // wait below at once.
        ScreenshotRectHandler tracker;
        tracker.startHandlingEvents();
        drag(c.from, c.to, c.button);
        // The press comes before the release, so once the release is recorded both points are
        // there.
        ASSERT_TRUE(testing::processEventsUntil([&] { return tracker.mouseUpLocation().has_value(); }));
        EXPECT_EQ(tracker.mouseDownLocation(), QPointF(c.from));
        EXPECT_EQ(tracker.selectionRect(), c.rect);
    }
}

TEST(ScreenshotRectHandler, RecordsNothingBeforeStartOrAfterStop)
{
    ScreenshotRectHandler tracker;
    drag({200, 200}, {260, 240});
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(tracker.selectionRect(), std::nullopt);

    tracker.startHandlingEvents();
    testing::XInput::click({300, 300});
    ASSERT_TRUE(testing::processEventsUntil([&] { return tracker.mouseUpLocation().has_value(); }));
    // A click without movement gives a rectangle of size 0 x 0, which is still a value and not
    // none.
    EXPECT_EQ(tracker.selectionRect(), QRectF(300, 300, 0, 0));

    tracker.stopHandlingEvents();
    // Stopping twice in a row has to be accepted, and the rectangle recorded before the stop has
    // to survive it.
    tracker.stopHandlingEvents();
    drag({10, 10}, {50, 60});
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(tracker.selectionRect(), QRectF(300, 300, 0, 0));
}

TEST(MouseEventsHandler, ReportsEachButtonOnceAndStartsAfreshOnASecondStart)
{
    MouseEventsHandler handler;
    std::vector<MouseEventsResult> first;
    std::vector<MouseEventsResult> second;
    ASSERT_TRUE(handler.start([&](const MouseEventsResult& result) { first.push_back(result); }).isSuccess());
    // There is no stop between the two starts: the second callback replaces the first, so first
    // stays empty.
    ASSERT_TRUE(handler.start([&](const MouseEventsResult& result) { second.push_back(result); }).isSuccess());

    testing::XInput::click({40, 50}, 3);
    // Button 2 is the middle one and must yield no event, which leaves four events from the clicks
    // of buttons 3 and 1.
    testing::XInput::click({50, 60}, 2);
    testing::XInput::click({60, 70}, 1);
    ASSERT_TRUE(testing::processEventsUntil([&] { return second.size() >= 4; }));
    // The wait ends at the fourth event; the extra time lets a duplicate or a stray event show up
    // before the lists are compared.
    testing::processEventsFor(std::chrono::milliseconds(100));

    EXPECT_TRUE(first.empty());
    const std::vector<MouseEventsResult> expected{
        {MouseEventType::rightMouseDown, {40, 50}},
        {MouseEventType::rightMouseUp, {40, 50}},
        {MouseEventType::leftMouseDown, {60, 70}},
        {MouseEventType::leftMouseUp, {60, 70}},
    };
    EXPECT_EQ(second, expected);
    EXPECT_EQ(localizedDescription(MouseEventsHandlerError::cantCreateMuchPortRunLoopSource),
              QStringLiteral("Can't start listening mouse events. Error code = 1"));
}

} // namespace
} // namespace orvel::Screenshots
