/*
 * Tests the round handles that sit on a view's frame and resize it by dragging. KnobsGeometry
 * works with y upwards, while widgets count y downwards, so frames are flipped by the parent's
 * height on the way between them. During a drag the manager only proposes a frame; the delegate
 * applies it to the view and asks for a new layout of the knobs. The geometry tests need no
 * window, whereas the last two show one and move the real pointer, so they wait for exposure and
 * for events to arrive.
 */
#include "app/annotationtools/knobs/KnobsGeometry.h"
#include "app/annotationtools/knobs/WebcamKnobsManager.h"

#include "Platform/testing/XInput.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The frame of the tables, y upwards, and 10 x 10 knobs.
const QRectF managedFrame(100, 100, 120, 120);
const QSizeF knobSize(10, 10);

struct AnchorCase {
    ResizeSide side;
    QRectF knob;
};

// A knob's origin is its point on the frame less half the knob: the middle of the top edge is
// (160, 220), so a 10 x 10 knob starts at (155, 215).
TEST(RoundKnobsGeometryTest, EachKnobIsCentredOnItsPointOfTheFrame)
{
    const AnchorCase cases[] = {
        {ResizeSide::leftBottom, {95, 95, 10, 10}},   {ResizeSide::rightBottom, {215, 95, 10, 10}},
        {ResizeSide::leftTop, {95, 215, 10, 10}},     {ResizeSide::rightTop, {215, 215, 10, 10}},
        {ResizeSide::leftMid, {95, 155, 10, 10}},     {ResizeSide::rightMid, {215, 155, 10, 10}},
        {ResizeSide::topMid, {155, 215, 10, 10}},     {ResizeSide::bottomMid, {155, 95, 10, 10}},
    };
    for (const AnchorCase& row : cases)
        EXPECT_EQ(KnobsGeometry::knobFrame(row.side, managedFrame, knobSize), row.knob) << int(row.side);
}

struct ResizeCase {
    KnobsManagerMode mode;
    ResizeSide side;
    QPointF vector;
    QRectF proposed;
};

// In square mode a corner changes both sides by the smaller of the two growths. Dragging the left
// top by (-20, 5) would add 20 to the width and 5 to the height, so both gain 5 and become 125.
// The opposite corner stays, which puts the left edge at 220 - 125 = 95. For the right bottom,
// (30, 10) means +30 and -10, so both sides shrink to 110.
TEST(RoundKnobsGeometryTest, ADragMovesTheNamedEdgesOrKeepsASquareFromTheOppositeCorner)
{
    using enum KnobsManagerMode;
    const ResizeCase cases[] = {
        {square, ResizeSide::leftTop, {-20, 5}, {95, 100, 125, 125}},
        {square, ResizeSide::rightBottom, {30, 10}, {100, 110, 110, 110}},
        {square, ResizeSide::leftBottom, {-5, -20}, {95, 95, 125, 125}},
        {square, ResizeSide::rightTop, {10, 20}, {100, 100, 130, 130}},
        // Edge middles resize as rectangles in both modes.
        {square, ResizeSide::topMid, {7, 12}, {100, 100, 120, 132}},
        {rectangle, ResizeSide::topMid, {7, 12}, {100, 100, 120, 132}},
        {rectangle, ResizeSide::bottomMid, {7, 12}, {100, 112, 120, 108}},
        {rectangle, ResizeSide::leftMid, {-8, 3}, {92, 100, 128, 120}},
        {rectangle, ResizeSide::rightMid, {-8, 3}, {100, 100, 112, 120}},
        {rectangle, ResizeSide::leftBottom, {-20, 5}, {80, 105, 140, 115}},
        {rectangle, ResizeSide::rightTop, {-20, 5}, {100, 100, 100, 125}},
        // Nothing is clamped: the delegate decides.
        {rectangle, ResizeSide::rightMid, {-150, 0}, {100, 100, -30, 120}},
    };
    for (const ResizeCase& row : cases)
        EXPECT_EQ(KnobsGeometry::resizedFrame(row.mode, managedFrame, row.side, row.vector), row.proposed)
            << int(row.mode) << " " << int(row.side);
}

TEST(RoundKnobsGeometryTest, PositionsNameTheirSides)
{
    // Comparing vectors fixes the order of the sides as well as which ones are named.
    EXPECT_EQ(resizeSides(KnobsPositions::eightEdges), std::vector<ResizeSide>(allResizeSides.begin(), allResizeSides.end()));
    EXPECT_EQ(resizeSides(KnobsPositions::fourEdges),
              (std::vector<ResizeSide>{ResizeSide::leftBottom, ResizeSide::rightBottom, ResizeSide::leftTop,
                                       ResizeSide::rightTop}));
    EXPECT_TRUE(resizeSides(KnobsPositions::floating).empty());
}

// Applies each proposed frame to the managed view, as the webcam scene does,
// and keeps what it was told.
class ApplyingDelegate final : public QObject, public WebcamKnobsManagerDelegate {
public:
    // Only the begin and the end are listed, not the moves between them, so the list has two
    // entries however many moves one drag is split into.
    void didBeginDraggingKnob(WebcamKnobsManager&, ResizeSide side, QPointF) override { events << QStringLiteral("begin %1").arg(int(side)); }
    void didDragKnob(WebcamKnobsManager& manager, ResizeSide, QRectF proposedFrame, QPointF delta) override
    {
        // Each call brings the movement since the last one, so the sum is the whole drag.
        vectorSum += delta;
        QWidget* view = manager.webcamView();
        // With a parent 400 high, the frame (95, 100, 125, 125) goes to y = 400 - 100 - 125 = 175.
        // The view has to move before the layout below, because the knobs are placed by its
        // current frame.
        view->setGeometry(KnobsGeometry::flipped(proposedFrame, view->parentWidget()->height()).toRect());
        manager.layoutKnobs();
    }
    void didEndDraggingKnob(WebcamKnobsManager&, ResizeSide side, QPointF) override { events << QStringLiteral("end %1").arg(int(side)); }

    QStringList events;
    QPointF vectorSum;
};

class RoundKnobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a frame or windows above it, the window is where the real pointer can reach the
        // knobs.
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setGeometry(200, 150, 400, 400);
        // y upwards (100, 100, 120, 120) in a parent 400 high.
        managed = new QWidget(&window);
        managed->setGeometry(100, 180, 120, 120);
    }

    QRect knobGeometry(ResizeSide side) const { return manager.knobs()->at(side)->geometry(); }

    // Members are destroyed in reverse order, so the manager goes before the delegate, and the
    // window, which owns the managed view as its child, goes last.
    QWidget window;
    QWidget* managed = nullptr;
    ApplyingDelegate delegate;
    // The floating position names no sides, so each test passes its own to addKnobs. With true as
    // the last value the knobs get a cursor type; with false they have none.
    WebcamKnobsManager manager{knobSize, {KnobsManagerMode::square, KnobsPositions::floating, true}};
};

TEST_F(RoundKnobsTest, KnobsSitOnTheManagedViewAsTheWidgetsShowIt)
{
    manager.setWebcamView(managed);
    manager.addKnobs(&window, resizeSides(KnobsPositions::eightEdges), true);
    ASSERT_EQ(manager.knobs()->size(), 8u);
    // (95, 215) upwards is (95, 175) downwards in a parent 400 high.
    EXPECT_EQ(knobGeometry(ResizeSide::leftTop), QRect(95, 175, 10, 10));
    EXPECT_EQ(knobGeometry(ResizeSide::rightBottom), QRect(215, 295, 10, 10));
    EXPECT_EQ(knobGeometry(ResizeSide::topMid), QRect(155, 175, 10, 10));
    // Opposite corners are dragged along the same diagonal and so share a cursor type.
    EXPECT_EQ(manager.knobs()->at(ResizeSide::rightTop)->roundKnobCursorType(), RoundKnobCursorType::bottomToTop);
    EXPECT_EQ(manager.knobs()->at(ResizeSide::leftBottom)->roundKnobCursorType(), RoundKnobCursorType::bottomToTop);
    EXPECT_EQ(manager.knobs()->at(ResizeSide::leftTop)->roundKnobCursorType(), RoundKnobCursorType::topToBottom);
    EXPECT_FALSE(RoundKnob::resizeCursor(RoundKnobCursorType::topToBottom).pixmap().isNull());
    EXPECT_FALSE(RoundKnob::resizeCursor(RoundKnobCursorType::bottomToTop).pixmap().isNull());
    EXPECT_EQ(RoundKnob::resizeCursor(RoundKnobCursorType::bottomToTop).hotSpot(), QPoint(9, 9));

    // The frame moved: the owner lays the knobs out again.
    managed->setGeometry(0, 0, 40, 60);
    manager.layoutKnobs();
    EXPECT_EQ(knobGeometry(ResizeSide::rightBottom), QRect(35, 55, 10, 10));

    // Adding no sides while removing the old ones leaves an empty set of knobs, which differs from
    // removeKnobs, after which there is no set at all. The old widgets must be gone at once, as no
    // events are processed in between.
    manager.addKnobs(&window, {}, true);
    ASSERT_TRUE(manager.knobs());
    EXPECT_TRUE(manager.knobs()->empty());
    EXPECT_TRUE(window.findChildren<RoundKnob*>().isEmpty());
    manager.removeKnobs();
    EXPECT_FALSE(manager.knobs());
}

TEST_F(RoundKnobsTest, KnobsAddedWithoutRemovingStayOnScreenButLeaveTheManager)
{
    WebcamKnobsManager cropKnobs(knobSize, {KnobsManagerMode::rectangle, KnobsPositions::eightEdges, false});
    cropKnobs.setWebcamView(managed);
    // The side given twice makes two widgets but one entry in the manager.
    cropKnobs.addKnobs(&window, {ResizeSide::leftTop, ResizeSide::leftTop}, false);
    EXPECT_EQ(cropKnobs.knobs()->size(), 1u);
    EXPECT_FALSE(cropKnobs.knobs()->at(ResizeSide::leftTop)->roundKnobCursorType());
    cropKnobs.addKnobs(&window, {ResizeSide::rightTop}, false);
    EXPECT_EQ(window.findChildren<RoundKnob*>().size(), 3);
    // Each addKnobs replaces the manager's set, so only the right top knob is removed here. The
    // two left top widgets remain children of the window.
    cropKnobs.removeKnobs();
    EXPECT_EQ(window.findChildren<RoundKnob*>().size(), 2);
}

TEST_F(RoundKnobsTest, ARealDragOnACornerKnobResizesTheViewAsASquare)
{
    manager.setWebcamView(managed);
    manager.setDelegate(&delegate);
    manager.addKnobs(&window, {ResizeSide::leftTop}, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Left by 20 and up by 5 on the screen.
    const QPoint from = window.mapToGlobal(knobGeometry(ResizeSide::leftTop).center());
    // The full name is needed because a bare testing:: would be ambiguous between the global
    // namespace of gtest and the one in orvel, which the using directive brings in.
    orvel::testing::XInput::drag(from, from + QPoint(-20, -5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.events.size() == 2; }, 5000)) << delegate.events.join(", ").toStdString();

    const int leftTop = int(ResizeSide::leftTop);
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("begin %1").arg(leftTop), QStringLiteral("end %1").arg(leftTop)}));
    // The screen's -5 arrives as +5, since the delegate is told movements with y upwards.
    EXPECT_EQ(delegate.vectorSum, QPointF(-20, 5));
    // Upwards (95, 100, 125, 125): the bottom right corner stays.
    EXPECT_EQ(managed->geometry(), QRect(95, 175, 125, 125));
    EXPECT_EQ(knobGeometry(ResizeSide::leftTop), QRect(90, 170, 10, 10));
}

TEST_F(RoundKnobsTest, OnlyAKnobWithACursorTypeChangesTheCursorUnderThePointer)
{
    WebcamKnobsManager cropKnobs(knobSize, {KnobsManagerMode::rectangle, KnobsPositions::eightEdges, false});
    manager.setWebcamView(managed);
    cropKnobs.setWebcamView(managed);
    manager.addKnobs(&window, {ResizeSide::rightTop}, false);
    // The knobs sit on opposite corners, so the pointer leaves the first one entirely when it
    // moves to the second.
    cropKnobs.addKnobs(&window, {ResizeSide::leftBottom}, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RoundKnob* webcamKnob = manager.knobs()->at(ResizeSide::rightTop);
    RoundKnob* cropKnob = cropKnobs.knobs()->at(ResizeSide::leftBottom);

    orvel::testing::XInput::moveTo(webcamKnob->mapToGlobal(webcamKnob->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return webcamKnob->cursor().shape() == Qt::BitmapCursor; }, 5000));
    EXPECT_EQ(webcamKnob->cursor().hotSpot(), QPoint(9, 9));
    orvel::testing::XInput::moveTo(cropKnob->mapToGlobal(cropKnob->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return webcamKnob->cursor().shape() == Qt::ArrowCursor; }, 5000));
    // A cursor that stays unset gives no event to wait for, so the knob gets a short time in which
    // a change could show.
    QTest::qWait(100);
    // Qt sets this attribute when a widget is given a cursor of its own; cursor() alone could also
    // return one inherited from the parent.
    EXPECT_FALSE(cropKnob->testAttribute(Qt::WA_SetCursor));
}

} // namespace
