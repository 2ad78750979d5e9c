/*
 * Puts an editor window on screen, sends it key and mouse input through the X server, and checks
 * its flags, handlers, moving and resizing. The input arrives asynchronously, so a test waits
 * until the window is active, sends the input, then runs the event loop until the expected state
 * shows or a fixed time has passed. The arithmetic of an edge drag is checked separately, as a
 * plain function of rectangles that needs no window.
 */
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowEdges.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

// Counts the times a widget is hidden.
class HideCounter final : public QObject {
public:
    explicit HideCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++count;
        // False lets the event go on to the widget, so counting does not change the behaviour
        // under test.
        return false;
    }
};

TEST(ImageEditorWindowTest, FramelessTopLevelWithTaskbarEntryThatFloatsOnRequest)
{
    ImageEditorWindow window(QRect(100, 100, 300, 200));
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window.isFloating());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A shown window changes its level in place: it is never hidden and shown again.
    HideCounter hides(window);
    window.setFloating(true);
    EXPECT_TRUE(window.isFloating());
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    window.setFloating(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget and its QWindow each hold flags, so both are asked: a change that reached one
    // alone would fail here.
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(hides.count, 0);
}

TEST(ImageEditorWindowTest, KeysAndPressesGoToTheHandlers)
{
    ImageEditorWindow window(QRect(100, 100, 300, 200));
    QStringList events;
    window.keyDownHandler = [&](QKeyEvent* event) { events << QStringLiteral("key ") + event->text(); };
    window.mouseDownHandler = [&](QMouseEvent* event) {
        events << QStringLiteral("press %1,%2").arg(event->position().x()).arg(event->position().y());
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    XInput::key(QStringLiteral("a"));
    // The click is given in screen coordinates and the handler reads window ones: (110, 120) less
    // the window's origin (100, 100) is 10,20.
    XInput::click(QPoint(110, 120));
    EXPECT_TRUE(testing::processEventsUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("key a"), QStringLiteral("press 10,20")}));
}

TEST(ImageEditorWindowTest, DragMovesTheWindowByHandWithoutWindowManager)
{
    // The test session's X server has no window manager.
    ImageEditorWindow window(QRect(100, 100, 300, 200));
    window.mouseDownHandler = [&](QMouseEvent* event) {
        window.performWindowDrag(event->globalPosition().toPoint());
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    XInput::drag(QPoint(150, 150), QPoint(250, 190));
    // Both conditions are needed: no drag is running before the press arrives either, so the first
    // alone could end the wait at once.
    EXPECT_TRUE(testing::processEventsUntil([&] { return !window.isDraggedByHand() && window.pos() != QPoint(100, 100); }));
    // The pointer travels (100, 40), and the window goes from (100, 100) by the same amount.
    EXPECT_EQ(window.pos(), QPoint(200, 140));
    // A click, even one that ends before anything could move, is no drag.
    window.mouseDownHandler = [&](QMouseEvent* event) {
        window.performWindowDrag(event->globalPosition().toPoint());
    };
    XInput::click(QPoint(260, 200));
    // Nothing signals that a window did not move, so the test gives a wrong move a fixed time to
    // show.
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(window.pos(), QPoint(200, 140));
    EXPECT_FALSE(window.isDraggedByHand());
    // A later press outside any drag leaves the window where it is.
    window.mouseDownHandler = nullptr;
    XInput::click(QPoint(260, 200));
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(window.pos(), QPoint(200, 140));
}

struct EdgeDragCase {
    const char* what;
    Qt::Edges edges;
    QPoint delta;
    QRect expected;
};

TEST(ImageEditorWindowEdgesTest, AnEdgeDragKeepsTheProportionsTheOppositeSideAndTheMinimum)
{
    // A 400 × 200 window at (100, 100), kept at 2:1 and at least 30 × 30.
    const QRect start(100, 100, 400, 200);
    // For the first row the width grows to 500 and 2:1 makes the height 250. The vertical centre
    // is 199, as QRect::center() gives it for rows 100 to 299, so the top lands at 199 - 125 = 74.
    // In the bottom right row the width grows by a tenth and the height by a quarter, so the
    // height leads. In the last row a width of 5 is too small, and the minimum height of 30 forces
    // a width of 60.
    const EdgeDragCase cases[] = {
        {"right edge out, centred on the other axis", Qt::RightEdge, {100, 7}, {100, 74, 500, 250}},
        {"left edge in", Qt::LeftEdge, {100, 0}, {200, 124, 300, 150}},
        {"bottom edge down", Qt::BottomEdge, {0, 50}, {49, 100, 500, 250}},
        {"top edge up", Qt::TopEdge, {0, -20}, {79, 80, 440, 220}},
        {"bottom right, the larger change leads", Qt::BottomEdge | Qt::RightEdge, {40, 50}, {100, 100, 500, 250}},
        {"top left", Qt::TopEdge | Qt::LeftEdge, {200, 0}, {300, 200, 200, 100}},
        {"never below the minimum", Qt::RightEdge, {-395, 0}, {100, 184, 60, 30}},
    };
    for (const EdgeDragCase& c : cases)
        EXPECT_EQ(resizedWindowFrame(start, c.edges, c.delta, QSizeF(2, 1), QSize(30, 30)), c.expected) << c.what;
}

TEST(ImageEditorWindowEdgesTest, DraggingTheCornerResizesTheWindowInItsProportions)
{
    ImageEditorWindow window(QRect(100, 100, 300, 200));
    window.setMinimumSize(30, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* corner = window.edges().strip(Qt::BottomEdge | Qt::RightEdge);
    ASSERT_TRUE(corner && corner->isVisible());
    // QRect's bottomRight() is the last pixel inside, hence 299 and 199 for a 300 x 200 window.
    EXPECT_EQ(corner->mapTo(&window, corner->rect().bottomRight()), QPoint(299, 199));
    // The width grows by half, from 300 to 450, and the height by only a tenth, so the width leads
    // and the height becomes 300 to stay at 3:2.
    XInput::drag(corner->mapToGlobal(corner->rect().center()), corner->mapToGlobal(corner->rect().center()) + QPoint(150, 20));
    EXPECT_TRUE(testing::processEventsUntil([&] { return window.size() == QSize(450, 300); }))
        << window.width() << " x " << window.height();
    EXPECT_EQ(window.pos(), QPoint(100, 100));
    EXPECT_EQ(corner->mapTo(&window, corner->rect().bottomRight()), QPoint(449, 299)) << "the strips follow the size";
}

} // namespace
} // namespace orvel
