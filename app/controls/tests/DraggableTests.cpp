/*
 * Checks how a press, the drags after it and the release turn into draggable events, and which
 * location is remembered in between. The fixture sends input through a shown window to a control
 * whose closure appends to a shared event list, while the last two tests drive a bare Draggable
 * with hand-made mouse events. A press stores the pointer's location, a drag reports the distance
 * from it and replaces it, and a release reports its own location and clears it.
 */
#include "app/controls/DraggableControl.h"

#include "ControlTestSupport.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;

namespace orvel {

// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of DraggableEvent. A failed comparison then prints, for example, mouseDragged(3, -2).
void PrintTo(const DraggableEvent& event, std::ostream* stream)
{
    // Indexed by the numeric value of the kind, so the names must keep the order of the
    // enumerators, and a new kind needs an entry here.
    static const char* const names[] = {"mouseDown", "mouseDragged", "mouseUp"};
    *stream << names[static_cast<int>(event.kind)] << "(" << event.value.x() << ", " << event.value.y() << ")";
}

} // namespace orvel

namespace {

QPixmap handleImage()
{
    QPixmap image(20, 20);
    image.fill(Qt::darkGray);
    return image;
}

// A drag handle at (40, 40) in a shown window, recording what it reports.
class DraggableControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control = new DraggableControl(handleImage(), QRect(40, 40, 50, 50), &window);
        control->setDraggableEventClosure([this](const DraggableEvent& event) { events.push_back(event); });
        window.showAndWait();
    }

    // A mouse event as the window would deliver it, at a window location.
    static QMouseEvent windowEvent(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // One point serves as local, window and global position, so the event reads the same
        // whichever of the three the receiver looks at.
        return QMouseEvent(type, at, at, at, Qt::LeftButton, buttons, Qt::NoModifier);
    }

    HostWindow window;
    DraggableControl* control = nullptr;
    std::vector<DraggableEvent> events;
};

} // namespace

TEST_F(DraggableControlTest, ReportsThePressTheDeltasOfEachDragAndTheRelease)
{
    window.press(QPoint(50, 50));
    window.move(QPoint(52, 50));
    window.move(QPoint(55, 48));
    window.move(QPoint(55, 58));
    window.release(QPoint(55, 58));

    // Window coordinates, y growing downwards: up by 2 is -2, down by 10 is +10.
    const std::vector<DraggableEvent> expected{
        DraggableEvent::mouseDown(QPointF(50, 50)),
        DraggableEvent::mouseDragged(QPointF(2, 0)),
        DraggableEvent::mouseDragged(QPointF(3, -2)),
        DraggableEvent::mouseDragged(QPointF(0, 10)),
        DraggableEvent::mouseUp(QPointF(55, 58)),
    };
    EXPECT_EQ(events, expected);
    // The release has to forget the location, or a later move would be measured from (55, 58).
    EXPECT_FALSE(control->lastMouseLocation().has_value());
}

TEST_F(DraggableControlTest, LocationsStayInWindowCoordinatesWhileTheOwnerMovesTheView)
{
    // The owner moves the control by each delta, so the control's origin travels with the pointer.
    // In local coordinates both moves would land on (20, 15), as (60, 55) - (40, 40) equals (70,
    // 60) - (50, 45), and the second delta would come out as zero.
    control->setDraggableEventClosure([this](const DraggableEvent& event) {
        events.push_back(event);
        if (event.kind == DraggableEvent::Kind::mouseDragged)
            control->move(control->pos() + event.value.toPoint());
    });
    window.press(QPoint(50, 50));
    window.move(QPoint(60, 55));
    window.move(QPoint(70, 60));
    window.release(QPoint(70, 60));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], DraggableEvent::mouseDragged(QPointF(10, 5)));
    EXPECT_EQ(events[2], DraggableEvent::mouseDragged(QPointF(10, 5)));
    EXPECT_EQ(control->pos(), QPoint(60, 50));
}

TEST_F(DraggableControlTest, ADragWithoutAPressReportsNothingAndARightButtonNothingAtAll)
{
    // The left button is marked as held, so the missing press is what keeps this move from being
    // reported.
    QMouseEvent drag = windowEvent(QEvent::MouseMove, QPointF(60, 60), Qt::LeftButton);
    QCoreApplication::sendEvent(control, &drag);
    EXPECT_TRUE(events.empty());

    QTest::mousePress(window.handle(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(window.handle(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(events.empty());
}

TEST(Draggable, AReleaseIsReportedAndEndsTheDragEvenWithoutAPress)
{
    Draggable draggable;
    std::vector<DraggableEvent> events;
    draggable.setDraggableEventClosure([&](const DraggableEvent& event) { events.push_back(event); });
    // Stands for a drag in progress, so that the check after the release has something to see
    // cleared.
    draggable.setLastMouseLocation(QPointF(1, 1));
    const QMouseEvent release(QEvent::MouseButtonRelease, QPointF(7, 8), QPointF(7, 8), QPointF(7, 8), Qt::LeftButton,
                              Qt::NoButton, Qt::NoModifier);
    draggable.mouseUp(release);
    EXPECT_EQ(events, std::vector{DraggableEvent::mouseUp(QPointF(7, 8))});
    EXPECT_FALSE(draggable.lastMouseLocation().has_value());

    // No location is stored now, yet the release is reported again, which makes two events.
    draggable.mouseUp(release);
    EXPECT_EQ(events.size(), 2u);
}

// Following the pointer must not depend on a closure being set. The repeated drag to (15, 8), a
// distance of zero, leaves the location in place.
TEST(Draggable, KeepsTheLastLocationWithoutACallback)
{
    Draggable draggable;
    const auto event = [](QEvent::Type type, QPointF at) {
        return QMouseEvent(type, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    };
    draggable.mouseDown(event(QEvent::MouseButtonPress, QPointF(10, 10)));
    EXPECT_EQ(draggable.lastMouseLocation(), QPointF(10, 10));
    draggable.mouseDragged(event(QEvent::MouseMove, QPointF(15, 8)));
    EXPECT_EQ(draggable.lastMouseLocation(), QPointF(15, 8));
    draggable.mouseDragged(event(QEvent::MouseMove, QPointF(15, 8)));
    EXPECT_EQ(draggable.lastMouseLocation(), QPointF(15, 8));
}
