#include "app/editor/view/ImageEditorWindow.h"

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
    EXPECT_TRUE(testing::processEventsUntil([&] { return !window.isDraggedByHand() && window.pos() != QPoint(100, 100); }));
    EXPECT_EQ(window.pos(), QPoint(200, 140));
    // A click, even one that ends before anything could move, is no drag.
    window.mouseDownHandler = [&](QMouseEvent* event) {
        window.performWindowDrag(event->globalPosition().toPoint());
    };
    XInput::click(QPoint(260, 200));
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(window.pos(), QPoint(200, 140));
    EXPECT_FALSE(window.isDraggedByHand());
    // A later press outside any drag leaves the window where it is.
    window.mouseDownHandler = nullptr;
    XInput::click(QPoint(260, 200));
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(window.pos(), QPoint(200, 140));
}

} // namespace
} // namespace orvel
