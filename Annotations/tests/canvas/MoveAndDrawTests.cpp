/*
 * Checks the two functions that compute a new model from an old one during a drag: one shifts a
 * whole annotation by a delta, the other extends a figure being drawn to the pointer. Both return
 * a model and leave their argument as it was, so a gesture feeds each result into the next call.
 * The parameterized suite runs both over one sample of each kind from everyKind, and the plain
 * tests add cases special to pens and rectangles.
 */
#include "Annotations/canvas/interaction/MovementTransformation.h"
#include "Annotations/canvas/interaction/NewCreation.h"
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// Point i lies at (2i, 0.5i), so 50 points end at (98, 24.5). Halves and whole numbers are exact
// in a double, which lets the tests compare coordinates with plain equality.
Pen strokeOfPoints(int count)
{
    Pen pen{QStringLiteral("P"), ModelColors::green, 2, {}, 7};
    for (int index = 0; index < count; ++index)
        pen.points.push_back({index * 2.0, index * 0.5});
    return pen;
}

// The style, the effect flag and the text are all filled in, so losing one of them in a move or a
// drawing step shows up in the comparison. The origin lies right of and below the other corner on
// purpose.
Text styledText()
{
    TextParams style = TextParams::defaultFont();
    style.foregroundColor = ModelColors::violet;
    return {.id = QStringLiteral("T"),
            .style = style,
            .legibilityEffectEnabled = true,
            .text = QStringLiteral("Hello"),
            .origin = {120, 80},
            .to = {20, 40}};
}

struct KindCase {
    std::string name;
    AnnotationModel model;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// a dump of its bytes.
void PrintTo(const KindCase& row, std::ostream* out)
{
    *out << row.name;
}

// Some samples have their corners reversed, such as the rectangle from (50, 60) to (5, 6), so code
// that sorted the corners on the way would fail the comparisons.
std::vector<KindCase> everyKind()
{
    return {
        {"Arrow", Arrow{QStringLiteral("A"), ModelColors::orange, 1, 9, {10, 20}, {80, 5}}},
        {"Pen", strokeOfPoints(50)},
        {"Rectangle", Rect{RectModelType::regular, QStringLiteral("R"), ModelColors::yellow, 3, 4, {50, 60}, {5, 6}}},
        {"Obfuscation", Rect{RectModelType::obfuscate, QStringLiteral("O"), ModelColors::zero, 3, 5, {0, 0}, {9, 9}}},
        {"Highlight", Rect{RectModelType::highlight, QStringLiteral("H"), ModelColors::zero, 3, 5, {7, 7}, {1, 1}}},
        {"Number", Number{QStringLiteral("N"), ModelColors::fuschia, 4, {0, 0}, {30, 30}, 3}},
        {"Text", styledText()},
    };
}

// GoogleTest builds the test names from these strings, so each must be unique and consist of
// letters, digits or underscores.
std::string kindName(const ::testing::TestParamInfo<KindCase>& row)
{
    return row.param.name;
}

class EveryKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(EveryKindTest, MovingShiftsEveryPointAndKeepsTheRest)
{
    const AnnotationModel& model = GetParam().model;
    const AnnotationModel moved = MovementTransformation::movedAnnotation(model, {3, -4});

    const std::vector<AnnotationPoint> before = model.points();
    const std::vector<AnnotationPoint> after = moved.points();
    // Fatal on a mismatch, as the loop below indexes both lists by the same counter.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(after[index], (AnnotationPoint{before[index].x + 3, before[index].y - 4})) << index;

    // Moving back gives the very model again: nothing but the points changed.
    EXPECT_EQ(MovementTransformation::movedAnnotation(moved, {-3, 4}), model);
}

TEST_P(EveryKindTest, DrawingOnFollowsThePointerFromThePressPoint)
{
    const AnnotationModel& model = GetParam().model;
    const AnnotationModel drawn = NewCreation::createdAnnotation(model, {200, 150});

    // A pen gains a point at its end, while other kinds have their second point replaced: the
    // arrow from (10, 20) to (80, 5) now ends at (200, 150).
    AnnotationModel expected = model;
    if (Pen* pen = expected.as<Pen>())
        pen->points.push_back({200, 150});
    else
        expected.setTo({200, 150});
    EXPECT_EQ(drawn, expected);
    if (model.isTwoPointsModel()) {
        EXPECT_EQ(drawn.origin(), model.origin());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, ::testing::ValuesIn(everyKind()), kindName);

TEST(NewCreationTest, EachStepOfAPenAddsOnePointWithoutThinning)
{
    // The stroke starts with the same point twice. A repeat of it and a step of only 0.1 are both
    // kept, so 2 points and 3 steps make 5 points.
    AnnotationModel pen = Pen{QStringLiteral("P"), ModelColors::orange, 0, {{5, 5}, {5, 5}}, 5};
    for (const QPointF& step : {QPointF(5, 5), QPointF(5.1, 5), QPointF(6, 7)})
        pen = NewCreation::createdAnnotation(pen, step);
    EXPECT_EQ(pen.points(), (std::vector<AnnotationPoint>{{5, 5}, {5, 5}, {5, 5}, {5.1, 5}, {6, 7}}));
}

TEST(NewCreationTest, ARectangleDrawnUpAndLeftSpansBackToItsPressPoint)
{
    const AnnotationModel rect =
        Rect{RectModelType::regular, QStringLiteral("R"), ModelColors::orange, 0, 5, {10, 10}, {10, 10}};
    // The Rect is copied out within this statement, while the temporary model that the pointer
    // refers to still exists.
    const Rect drawn = *NewCreation::createdAnnotation(rect, {5, 5}).as<Rect>();
    EXPECT_EQ(drawn.origin, (AnnotationPoint{10, 10}));
    EXPECT_EQ(drawn.to, (AnnotationPoint{5, 5}));
    // The model keeps its corners in drawing order, press point first; only boxOfCorners sorts
    // them, giving a 5 by 5 box at (5, 5).
    EXPECT_EQ(boxOfCorners(drawn.origin, drawn.to), QRectF(5, 5, 5, 5));
}

} // namespace
} // namespace orvel
