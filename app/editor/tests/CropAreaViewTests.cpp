/*
 * Checks the crop area widget alone, without a crop scene around it. Most tests call the knob and
 * drag callbacks directly and compare the resulting selection, in the view's coordinates with y
 * downwards; one renders the view to look at its veil. The last one moves the real pointer, so it
 * needs an X server and a window that is already exposed.
 */
#include "app/editor/crop/CropDecoratorView.h"
#include "app/editor/crop/CropSelectedAreaView.h"

#include "Platform/testing/XInput.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

namespace XInput = orvel::testing::XInput;

// A knob's drag as the knobs report it: y grows upwards.
QPointF upwards(QPointF screenDelta)
{
    // For example, 20 pixels up on screen, (7, -20), becomes (7, 20).
    return {screenDelta.x(), -screenDelta.y()};
}

// Plays a whole drag in one step: begin, a single move by the full delta, end. The view hands out
// its manager as const while the callbacks take it non-const, hence the cast.
void dragKnob(CropSelectedAreaView& view, ResizeSide side, QPointF screenDelta)
{
    WebcamKnobsManager& manager = const_cast<WebcamKnobsManager&>(view.knobsManager());
    view.didBeginDraggingKnob(manager, side, {});
    view.didDragKnob(manager, side, {}, upwards(screenDelta));
    view.didEndDraggingKnob(manager, side, {});
}

QRectF selection(const CropSelectedAreaView& view)
{
    return view.decoratorView()->frame();
}

TEST(CropAreaViewTest, StartsWithA100By100SelectionInTheMiddleWithAKnobOnEachCornerAndEdge)
{
    CropSelectedAreaView view(QRect(0, 0, 400, 300));
    // Centred: (400 - 100) / 2 = 150 and (300 - 100) / 2 = 100.
    EXPECT_EQ(selection(view), QRectF(150, 100, 100, 100));

    const std::map<ResizeSide, QPoint> centres = {
        {ResizeSide::leftTop, {150, 100}},    {ResizeSide::rightTop, {250, 100}},
        {ResizeSide::leftBottom, {150, 200}}, {ResizeSide::rightBottom, {250, 200}},
        {ResizeSide::leftMid, {150, 150}},    {ResizeSide::rightMid, {250, 150}},
        {ResizeSide::topMid, {200, 100}},     {ResizeSide::bottomMid, {200, 200}},
    };
    ASSERT_TRUE(view.knobsManager().knobs());
    ASSERT_EQ(view.knobsManager().knobs()->size(), 8u);
    for (const auto& [side, knob] : *view.knobsManager().knobs()) {
        ASSERT_TRUE(knob);
        // A knob is 10 x 10 around its point, so the one at (150, 100) has its top left at (145,
        // 95).
        EXPECT_EQ(knob->geometry(), QRect(centres.at(side) - QPoint(5, 5), QSize(10, 10))) << int(side);
    }
}

struct KnobCase {
    ResizeSide side;
    QPointF screenDelta;
    QRectF selection;
};

TEST(CropAreaViewTest, AKnobMovesItsEdgesWhileTheOppositeCornerStaysAndMirrorsPastIt)
{
    // Each row starts from (150, 100, 100, 100), whose right edge is at 250 and bottom edge at
    // 200. Moving the right edge by -150 puts it at 100, left of the fixed edge at 150, so the
    // selection becomes x 100 to 150, 50 wide.
    const KnobCase cases[] = {
        // An edge knob moves only its edge, whatever the pointer does across it.
        {ResizeSide::topMid, {7, -20}, {150, 80, 100, 120}},
        {ResizeSide::bottomMid, {7, 20}, {150, 100, 100, 120}},
        {ResizeSide::leftMid, {30, 9}, {180, 100, 70, 100}},
        {ResizeSide::rightMid, {-150, 0}, {100, 100, 50, 100}}, // past the left edge: mirrored
        // A corner moves both of its edges.
        {ResizeSide::leftTop, {-10, -5}, {140, 95, 110, 105}},
        {ResizeSide::rightBottom, {10, 5}, {150, 100, 110, 105}},
        {ResizeSide::leftBottom, {-10, 5}, {140, 100, 110, 105}},
        {ResizeSide::rightTop, {10, -5}, {150, 95, 110, 105}},
        // No minimum size.
        {ResizeSide::bottomMid, {0, -100}, {150, 100, 100, 0}},
    };
    for (const KnobCase& row : cases) {
        // A new view for each row, or the drags would add up.
        CropSelectedAreaView view(QRect(0, 0, 400, 300));
        dragKnob(view, row.side, row.screenDelta);
        EXPECT_EQ(selection(view), row.selection) << int(row.side);
        EXPECT_TRUE(view.knobsAreaTransformer().isIdle()) << "a drag's end leaves the transformer idle";
        // The knobs follow the selection.
        const QPointer<RoundKnob> knob = view.knobsManager().knobs()->at(ResizeSide::leftTop);
        // QRectF gives the exact middle, 150 for a knob from 145 with width 10; the integer
        // QRect::center() would round it to 149. In the mirrored row too, the leftTop knob must
        // sit on the new top left corner.
        EXPECT_EQ(QRectF(knob->geometry()).center(), row.selection.topLeft()) << int(row.side);
    }
}

TEST(CropAreaViewTest, ASelectionWithACornerOnTheOriginIsARealSelectionThatKnobsStillResize)
{
    CropSelectedAreaView view(QRect(0, 0, 400, 300));
    // Unlike a knob's delta, this one has y downwards: -100 moves the selection up.
    view.decoratorView()->draggableEventClosure()(DraggableEvent::mouseDragged({-150, -100}));
    EXPECT_EQ(selection(view), QRectF(0, 0, 100, 100));

    dragKnob(view, ResizeSide::rightBottom, {20, 10});
    EXPECT_EQ(selection(view), QRectF(0, 0, 120, 110));
}

TEST(CropAreaViewTest, TheVeilCoversAllButTheSelectionAlsoAfterTheViewGrows)
{
    CropSelectedAreaView view(QRect(0, 0, 400, 300));
    view.setGeometry(0, 0, 600, 450);
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Children only, without the widget's background, so that what the veil leaves open stays at
    // alpha 0.
    view.render(&picture, {}, {}, QWidget::DrawChildren);

    const QColor veil = CropSelectedAreaView::veilColor();
    // (590, 440) lies beyond the first 400 x 300, so it is covered only if the veil grew too;
    // (170, 99) is one pixel above the selection. The points keep clear of the knobs.
    for (const QPoint outside : {QPoint(5, 5), QPoint(590, 440), QPoint(140, 130), QPoint(170, 99)})
        EXPECT_EQ(picture.pixelColor(outside).alpha(), veil.alpha()) << outside.x() << ", " << outside.y();
    // The selection keeps its place when the view is resized.
    for (const QPoint inside : {QPoint(160, 110), QPoint(200, 150), QPoint(240, 190)})
        EXPECT_EQ(picture.pixelColor(inside).alpha(), 0) << inside.x() << ", " << inside.y();
}

// The pointer of the X server drags the selection and its knobs as a person
// would.
TEST(CropAreaViewTest, ThePointerMovesTheSelectionAndResizesItByItsKnobs)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* view = new CropSelectedAreaView(QRect(0, 0, 400, 300), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto global = [&](QPoint local) { return view->mapToGlobal(local); };

    XInput::drag(global({200, 150}), global({230, 170}));
    EXPECT_EQ(selection(*view), QRectF(180, 120, 100, 100));

    // After the move the top knob is at (230, 120). Pulling it up by 30 puts the top at 90 while
    // the bottom stays at 220, hence the height of 130.
    XInput::drag(global({230, 120}), global({230, 90}));
    EXPECT_EQ(selection(*view), QRectF(180, 90, 100, 130)) << "the top edge's knob";
}

} // namespace
