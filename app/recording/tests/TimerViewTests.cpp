/*
 * Puts the countdown badge in a real window and checks what it displays, what it paints and how it
 * reacts to the pointer. The tests share a fixture that sets the geometry, and each shows the
 * window only when it needs pixels or pointer input. Since input reaches the widgets through the
 * event loop, reactions are waited for with a time limit rather than checked at once.
 */
#include "app/recording/TimerView.h"

#include "Platform/testing/XInput.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The badge as a toolbar holds it: a square over the shutter, here in a
// window of its own under the real pointer.
class TimerViewTest : public ::testing::Test {
protected:
    TimerViewTest()
    {
        window.setFixedSize(200, 200);
        badge->setGeometry(50, 50, 60, 60);
    }

    QPoint onScreen(QWidget* widget, QPoint point) const { return widget->mapToGlobal(point); }

    QWidget window;
    // The window is the badge's parent and deletes it, so it must be declared first.
    TimerView* badge = new TimerView(&window);
};

TEST_F(TimerViewTest, ShowsTheSecondsInWhiteOnARedCircle)
{
    EXPECT_EQ(badge->secondsLabel()->text(), QStringLiteral("12"));
    badge->setSecondsLeft(3);
    EXPECT_EQ(badge->secondsLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->secondsLabel()->font().pixelSize(), 30);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage();
    const QPoint origin = badge->pos();
    // A circle filling the 60 by 60 badge has radius 30 around (30, 30): the point (4, 30) is 26
    // from the centre, the point (2, 2) nearly 40.
    EXPECT_EQ(picture.pixelColor(origin + QPoint(4, 30)), QColor(Qt::red)) << "inside the circle, left of the number";
    EXPECT_NE(picture.pixelColor(origin + QPoint(2, 2)), QColor(Qt::red)) << "the corner lies outside the circle";
}

TEST_F(TimerViewTest, CancelShowsWhileThePointerIsOverTheBadgeAndCancels)
{
    int cancels = 0;
    QObject::connect(badge->cancelButton(), &QPushButton::clicked, [&] { ++cancels; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pointer may rest anywhere when the test starts; (190, 190) is in the window but outside
    // the badge, which ends before 110.
    testing::XInput::moveTo(onScreen(&window, QPoint(190, 190)));
    QTest::qWait(100);
    EXPECT_FALSE(badge->cancelButton()->isVisible());

    testing::XInput::moveTo(onScreen(badge, badge->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->cancelButton()->isVisible(); }, 5000));
    EXPECT_TRUE(badge->hoverState());
    EXPECT_EQ(badge->cancelButton()->text(), QStringLiteral("Cancel"));

    testing::XInput::click(onScreen(badge->cancelButton(), badge->cancelButton()->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancels == 1; }, 5000));

    testing::XInput::moveTo(onScreen(&window, QPoint(190, 190)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !badge->cancelButton()->isVisible(); }, 5000));
    EXPECT_FALSE(badge->hoverState());
}

} // namespace
} // namespace orvel
