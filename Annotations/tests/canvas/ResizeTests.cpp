/*
 * Tests resizing by knobs, which is a stateful sequence: a start call notes the corners of the
 * model, then each step takes the previous result and the pointer's delta since the last step. The
 * dragged helper plays that sequence, and most tests go through it. Rectangles and badges depend
 * on the start call, while the knob's type must also suit the kind of model, or nothing changes.
 */
#include "Annotations/canvas/interaction/ResizeTransformationFactory.h"
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/ModelProtocols.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

Rect rectangle(AnnotationPoint origin, AnnotationPoint to)
{
    return {RectModelType::regular, QStringLiteral("R"), ModelColors::orange, 2, 5, origin, to};
}

Number badge(AnnotationPoint origin, AnnotationPoint to)
{
    return {QStringLiteral("N"), ModelColors::orange, 2, origin, to, 4};
}

// Shared by several tests; the helper below takes its model by value, so this one is never
// altered.
const Arrow arrow{QStringLiteral("A"), ModelColors::orange, 1, 5, {10, 10}, {100, 50}};

// One resize: started at a knob, then dragged by each delta in turn.
AnnotationModel dragged(ResizeTransformationFactory& factory, AnnotationModel model, const KnobType& knob,
                        const std::vector<QPointF>& deltas)
{
    // Has to come before the steps, since corner knobs do nothing without a start.
    factory.resizingStarted(model, knob, {});
    // Deltas add up: two steps of (10, 5) move a corner from (0, 0) to (20, 10).
    for (const QPointF& delta : deltas)
        model = factory.resizedAnnotation(model, knob, delta);
    return model;
}

struct CornerCase {
    std::string name;
    RectKnobType knob;
    std::vector<QPointF> deltas;
    // Where the dragged corner ends up; the result has it as its origin, whichever knob was used.
    AnnotationPoint origin;
    // The opposite corner, which stays put.
    AnnotationPoint to;
};

void PrintTo(const CornerCase& row, std::ostream* out)
{
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<CornerCase>& row)
{
    return row.param.name;
}

class RectangleCornerTest : public ::testing::TestWithParam<CornerCase> {};

// The rectangle's origin is its bottom right corner here, yet the topLeft knob must take hold of
// (0, 0), the top left of the box.
TEST_P(RectangleCornerTest, TheDraggedCornerFollowsAndTheOppositeOneStays)
{
    const CornerCase& row = GetParam();
    ResizeTransformationFactory factory;
    // Given with its corners the other way round: the knobs go by the box.
    const AnnotationModel resized = dragged(factory, rectangle({100, 50}, {0, 0}), row.knob, row.deltas);

    Rect expected = rectangle(row.origin, row.to);
    EXPECT_EQ(resized, AnnotationModel(expected));
}

// Nothing limits a rectangle. Dragging the right edge from 100 by -150 carries it past the left
// edge to -50, and a drag of (-100, -50) collapses both corners onto (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Knobs, RectangleCornerTest,
    ::testing::Values(
        CornerCase{"TopLeftTwoSteps", RectKnobType::topLeft, {{10, 5}, {10, 5}}, {20, 10}, {100, 50}},
        CornerCase{"TopRight", RectKnobType::topRight, {{10, -5}}, {110, -5}, {0, 50}},
        CornerCase{"BottomLeft", RectKnobType::bottomLeft, {{-10, 5}}, {-10, 55}, {100, 0}},
        CornerCase{"BottomRightTurnsOver", RectKnobType::bottomRight, {{-150, 0}}, {-50, 50}, {0, 0}},
        CornerCase{"ShrunkToNothing", RectKnobType::bottomRight, {{-100, -50}}, {0, 0}, {0, 0}}),
    caseName);

TEST(ResizeTest, ABadgeStaysSquareAndIsNeverFifteenPointsOrSmaller)
{
    ResizeTransformationFactory factory;
    const AnnotationModel start = badge({0, 0}, {30, 30});
    // Each call starts again from the 30-point badge, so no refused step carries over from one
    // expectation to the next.
    const auto boxAfter = [&](const std::vector<QPointF>& deltas) {
        return normalizedBox(*dragged(factory, start, RectKnobType::bottomRight, deltas).as<Number>());
    };

    // The smaller component of the delta, in the direction of each.
    EXPECT_EQ(boxAfter({{10, 4}}), QRectF(0, 0, 34, 34));
    // The smaller amount is 3, applied with each axis's own sign: 30 - 3 gives a width of 27 and
    // 30 + 3 a height of 33.
    EXPECT_EQ(boxAfter({{-3, 12}}), QRectF(0, 0, 27, 33));
    // The corner at (10, 10) would make a 10-point badge: refused, though
    // the corner moved, so the badge follows again from there.
    EXPECT_EQ(boxAfter({{-20, -20}}), QRectF(0, 0, 30, 30));
    // The refused step still left the tracked corner at (10, 10), so adding 25 gives 35. Counting
    // from the last accepted corner at 30 would give 55.
    EXPECT_EQ(boxAfter({{-20, -20}, {25, 25}}), QRectF(0, 0, 35, 35));
    // Exactly 15 is refused, 16 taken.
    EXPECT_EQ(boxAfter({{-15, -15}}), QRectF(0, 0, 30, 30));
    EXPECT_EQ(boxAfter({{-14, -14}}), QRectF(0, 0, 16, 16));
}

TEST(ResizeTest, AnArrowKnobMovesOnlyItsOwnEnd)
{
    ResizeTransformationFactory factory;
    // The tip starts at (100, 50) and the two steps add (6, -4), which gives (106, 46).
    const Arrow byTip = *dragged(factory, arrow, ArrowKnobType::to, {{5, -5}, {1, 1}}).as<Arrow>();
    EXPECT_EQ(byTip.origin, arrow.origin);
    EXPECT_EQ(byTip.to, (AnnotationPoint{106, 46}));

    // Moves the tail from (10, 10) by exactly the arrow's own extent, so both ends meet. An arrow
    // of zero length is accepted.
    const Arrow byTail = *dragged(factory, arrow, ArrowKnobType::from, {{90, 40}}).as<Arrow>();
    EXPECT_EQ(byTail.origin, arrow.to);
    EXPECT_EQ(byTail.to, arrow.to);
    EXPECT_EQ(byTail.lineWidth, arrow.lineWidth);
}

// Each row pairs a model with a knob that belongs to another kind. The start call is made as
// usual, so it is the mismatch alone that blocks the change.
TEST(ResizeTest, AKnobOfAnotherKindLeavesTheModelAsItIs)
{
    const Text text{.origin = {0, 0}, .to = {100, 40}};
    const Pen pen{QStringLiteral("P"), ModelColors::orange, 0, {{0, 0}, {9, 9}}, 5};
    const struct {
        AnnotationModel model;
        KnobType knob;
    } cases[] = {
        {arrow, RectKnobType::topLeft},
        {rectangle({0, 0}, {100, 50}), ArrowKnobType::to},
        {badge({0, 0}, {30, 30}), TextKnobType::bottomScale},
        {text, RectKnobType::bottomRight},
        {pen, ArrowKnobType::from},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.model.id().toStdString());
        // A new factory per row keeps corners noted for one model from reaching the next.
        ResizeTransformationFactory factory;
        EXPECT_EQ(dragged(factory, row.model, row.knob, {{20, 30}}), row.model);
    }
}

// No corners have been noted yet, so the step must hand back the model as it came, for rectangles
// and badges alike.
TEST(ResizeTest, ACornerStepBeforeAnyStartChangesNothing)
{
    ResizeTransformationFactory factory;
    const AnnotationModel rect = rectangle({0, 0}, {100, 50});
    EXPECT_EQ(factory.resizedAnnotation(rect, RectKnobType::topLeft, {10, 10}), rect);
    const AnnotationModel number = badge({0, 0}, {30, 30});
    EXPECT_EQ(factory.resizedAnnotation(number, RectKnobType::topLeft, {10, 10}), number);
}

TEST(ResizeTest, EachStartTakesTheCornersOfItsOwnModel)
{
    ResizeTransformationFactory factory;
    // The result is ignored; the call only leaves corners from another rectangle in the factory.
    dragged(factory, rectangle({0, 0}, {100, 50}), RectKnobType::topLeft, {{10, 10}});
    const AnnotationModel second =
        dragged(factory, rectangle({200, 200}, {300, 300}), RectKnobType::bottomRight, {{5, 5}});
    // The second start must replace them: (300, 300) moves to (305, 305) against a fixed (200,
    // 200), a box of 105 by 105.
    EXPECT_EQ(boxOfCorners(*second.origin(), *second.to()), QRectF(200, 200, 105, 105));
}

} // namespace
} // namespace orvel
