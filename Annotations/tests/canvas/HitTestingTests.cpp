/*
 * Checks which presses count as hitting an annotation, and which annotation wins when several lie
 * under one press. Single shapes run as a table: each row pairs a model with a press and the
 * expected answer, and many presses come in pairs just inside and just outside a limit, so that a
 * changed tolerance or outline fails a row with a telling name. The overlap test passes whole
 * lists to the tester and compares the id of the model that comes back.
 */
#include "Annotations/canvas/interaction/AnnotationHitTester.h"
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

Rect rect(RectModelType type, AnnotationPoint origin, AnnotationPoint to, double lineWidth = 5)
{
    return {type, QStringLiteral("R"), ModelColors::orange, 0, lineWidth, origin, to};
}

struct HitCase {
    std::string name;
    AnnotationModel model;
    QPointF press;
    bool hit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HitCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const HitCase& row, std::ostream* out)
{
    *out << row.name;
}

// Becomes the last part of the test's name. GoogleTest takes only letters, digits and underscores
// there and wants each name once, so a new row needs a name without spaces that no other row has.
std::string caseName(const ::testing::TestParamInfo<HitCase>& row)
{
    return row.param.name;
}

class HitShapeTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitShapeTest, APressHitsTheShapeOfItsKind)
{
    const HitCase& row = GetParam();
    EXPECT_EQ(AnnotationHitTester::isHit(row.model, row.press), row.hit);
}

const Pen horizontalPen{QStringLiteral("P"), ModelColors::orange, 0, {{0, 0}, {100, 0}}, 1};
const Rect outlined = rect(RectModelType::regular, {0, 0}, {100, 100});
// A press must be inside the circle, not just the box: the corner press (1, 1) is 19.8 from the
// centre (15, 15), beyond the radius of 15.
const Number badge{QStringLiteral("N"), ModelColors::orange, 0, {0, 0}, {30, 30}, 1};
const Text textBox{.origin = {100, 100}, .to = {300, 140}};
// 300 points long with line width 5: tail 5 + 300 / 45 = 11.667 wide, head
// min(3.2 × 11.667, 300 / 15 + 15) = 35 wide, and 300 / 15 + 20 = 40 long, as
// that is less than four tail widths.
const Arrow longArrow{QStringLiteral("A"), ModelColors::orange, 0, 5, {0, 0}, {300, 0}};

// The arrow's head narrows from a half width of 17.5 at x = 260 to nothing at x = 300. At x =
// 260.5 that leaves 17.5 × 39.5 / 40 = 17.28, so 17.2 hits and 17.4 misses.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HitShapeTest,
    ::testing::Values(
        HitCase{"PenWithinFivePoints", horizontalPen, {50, 4.9}, true},
        HitCase{"PenBeyondFivePoints", horizontalPen, {50, 5.1}, false},
        HitCase{"PenPastItsFlatEnd", horizontalPen, {100.5, 0}, false},
        HitCase{"RectangleInsideTheBand", outlined, {9.9, 50}, true},
        HitCase{"RectangleOutsideTheBand", outlined, {-9.9, 50}, true},
        HitCase{"RectangleJustInsideTheBand", outlined, {10.1, 50}, false},
        HitCase{"RectangleMiddle", outlined, {50, 50}, false},
        HitCase{"ObfuscatedMiddle", rect(RectModelType::obfuscate, {0, 0}, {100, 100}), {50, 50}, true},
        HitCase{"HighlightedMiddle", rect(RectModelType::highlight, {100, 100}, {0, 0}), {50, 50}, true},
        HitCase{"BadgeCorner", badge, {1, 1}, false},
        HitCase{"BadgeCentre", badge, {15, 15}, true},
        HitCase{"TextLeftMargin", textBox, {96, 120}, true},
        HitCase{"TextTopMargin", textBox, {150, 91}, true},
        HitCase{"TextBeyondTheMargin", textBox, {94, 120}, false},
        HitCase{"ArrowShaftInsideHalfTail", longArrow, {100, 5.8}, true},
        HitCase{"ArrowShaftOutsideHalfTail", longArrow, {100, 5.9}, false},
        HitCase{"ArrowHeadBaseForty", longArrow, {260.1, 15}, true},
        HitCase{"ArrowBeforeTheHead", longArrow, {259.9, 15}, false},
        HitCase{"ArrowHeadInsideHalfWidth", longArrow, {260.5, 17.2}, true},
        HitCase{"ArrowHeadOutsideHalfWidth", longArrow, {260.5, 17.4}, false},
        HitCase{"ArrowWithoutLength",
                Arrow{QStringLiteral("A"), ModelColors::orange, 0, 5, {10, 10}, {10, 10}},
                {10, 10},
                false}),
    caseName);

TEST(TopmostHitTest, TheHighestZPositionAmongTheHitModelsWins)
{
    Rect lower = rect(RectModelType::obfuscate, {0, 0}, {100, 100});
    lower.id = QStringLiteral("lower");
    lower.zPosition = 1;
    Number upper = badge;
    upper.zPosition = 2;
    Rect missed = rect(RectModelType::highlight, {200, 200}, {300, 300});
    missed.zPosition = 5;

    const std::vector<AnnotationModel> models{lower, upper, missed};
    ASSERT_TRUE(AnnotationHitTester::topmostHit(models, {15, 15}));
    EXPECT_EQ(AnnotationHitTester::topmostHit(models, {15, 15})->id(), upper.id);
    // Outside the badge only the area below is hit.
    EXPECT_EQ(AnnotationHitTester::topmostHit(models, {50, 50})->id(), lower.id);

    // The list above holds copies, so raising this one does not change it; a new list carries the
    // new position.
    lower.zPosition = 3;
    EXPECT_EQ(AnnotationHitTester::topmostHit({upper, lower, missed}, {15, 15})->id(), lower.id);
    EXPECT_FALSE(AnnotationHitTester::topmostHit(models, {150, 150}));
    EXPECT_FALSE(AnnotationHitTester::topmostHit({}, {15, 15}));
}

} // namespace
} // namespace orvel
