/*
 * Checks the geometry that ArrowPathCreator and PathFactory build from annotation models: exact
 * corner points for arrows, element order for pens, bounding boxes and hit tests for rectangles
 * and number badges. Arrow cases are rows of a table, compared point by point once pathPoints has
 * flattened the path into a plain list. Models with no points, no length or no height are covered
 * too, and so is the text, which gets an unset optional instead of a path.
 */
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/paths/ArrowPathCreator.h"
#include "Annotations/render/paths/PathFactory.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <vector>

namespace orvel {
namespace {

// Element types are dropped here, so a move and a line look alike in the result; the pen tests ask
// the path itself when the difference matters.
std::vector<QPointF> pathPoints(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int index = 0; index < path.elementCount(); ++index)
        points.emplace_back(path.elementAt(index));
    return points;
}

Arrow arrow(AnnotationPoint origin, AnnotationPoint to, double lineWidth)
{
    return {QStringLiteral("A"), ModelColors::green, 0, lineWidth, origin, to};
}

struct ArrowOutlineCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    AnnotationPoint origin;
    AnnotationPoint to;
    double lineWidth;
    // Points in drawing order: a tail corner, the shaft end and head corner on the same side, the
    // tip, then the other side back to the tail. The closing point is not listed, since the test
    // checks it separately.
    std::vector<QPointF> outline;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failure would show the raw bytes of the row.
void PrintTo(const ArrowOutlineCase& row, std::ostream* out)
{
    *out << row.name;
}

class ArrowOutlineTest : public ::testing::TestWithParam<ArrowOutlineCase> {};

TEST_P(ArrowOutlineTest, IsTheClosedSevenPointOutlineOfTheTable)
{
    const ArrowOutlineCase& row = GetParam();
    const std::vector<QPointF> points = pathPoints(ArrowPathCreator::path(arrow(row.origin, row.to, row.lineWidth)));

    // Seven points and the line that closes the outline back to the first.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points.back(), points.front());
    // The size check above is an ASSERT because this loop indexes points by the table's length.
    // The tolerance of 1e-4 allows for the table being rounded to four decimals.
    for (std::size_t index = 0; index < row.outline.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(points[index].x(), row.outline[index].x(), 1e-4);
        EXPECT_NEAR(points[index].y(), row.outline[index].y(), 1e-4);
    }
}

// In the first row the half widths are 3.6111 for the shaft and 10.8333 for the head, which starts
// at x = 73.3333. A short arrow is all head, so its shaft ends coincide with its tail corners at x
// = 0. In the thin row the shaft is 1.6667 wide, so the head is 4 * 1.6667 = 6.6667 long and
// starts at 30 - 6.6667 = 23.3333. Pointing down, the side listed first moves from +y to -x.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, ArrowOutlineTest,
    ::testing::Values(
        ArrowOutlineCase{"Long",
                         {0, 0},
                         {100, 0},
                         5,
                         {{0, 3.6111}, {73.3333, 3.6111}, {73.3333, 10.8333}, {100, 0}, {73.3333, -10.8333},
                          {73.3333, -3.6111}, {0, -3.6111}}},
        ArrowOutlineCase{"ShortIsAllHead",
                         {0, 0},
                         {10, 0},
                         5,
                         {{0, 2.6111}, {0, 2.6111}, {0, 7.8333}, {10, 0}, {0, -7.8333}, {0, -2.6111}, {0, -2.6111}}},
        ArrowOutlineCase{"ThinHeadCappedAtFourTailWidths",
                         {0, 0},
                         {30, 0},
                         1,
                         {{0, 0.8333}, {23.3333, 0.8333}, {23.3333, 2.6667}, {30, 0}, {23.3333, -2.6667},
                          {23.3333, -0.8333}, {0, -0.8333}}},
        ArrowOutlineCase{"Downwards",
                         {10, 10},
                         {10, 70},
                         5,
                         {{6.8333, 10}, {6.8333, 46}, {0.5, 46}, {10, 70}, {19.5, 46}, {13.1667, 46}, {13.1667, 10}}}),
    [](const ::testing::TestParamInfo<ArrowOutlineCase>& testCase) { return std::string(testCase.param.name); });

TEST(ArrowPathTest, AnArrowWithoutLengthHasAnEmptyOutline)
{
    // With both ends on one point there is no direction to lay an outline along, so neither width
    // may yield a path, not even one holding that point.
    for (const double lineWidth : {5.0, 0.0}) {
        const QPainterPath path = ArrowPathCreator::path(arrow({40, 40}, {40, 40}, lineWidth));
        EXPECT_TRUE(path.isEmpty());
        EXPECT_FALSE(path.contains(QPointF(40, 40)));
    }
}

TEST(PenPathTest, IsAnOpenPolylineThroughThePointsInOrder)
{
    const Pen pen{QStringLiteral("P"), ModelColors::fuschia, 0, {{350, 150}, {355, 240}, {345, 290}}, 5};
    const QPainterPath path = *PathFactory::path(pen);

    EXPECT_EQ(pathPoints(path), (std::vector<QPointF>{{350, 150}, {355, 240}, {345, 290}}));
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    EXPECT_TRUE(path.elementAt(2).isLineTo());
}

TEST(PenPathTest, NoPointsGiveAnEmptyPathAndOnePointOnlyMovesThere)
{
    Pen pen{QStringLiteral("P"), ModelColors::fuschia, 0, {}, 5};
    const std::optional<QPainterPath> empty = PathFactory::path(pen);
    // The optional must be set even without points: an empty path is a different answer from the
    // unset one a text gets.
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->elementCount(), 0);

    pen.points = {{7, 8}};
    const QPainterPath single = *PathFactory::path(pen);
    ASSERT_EQ(single.elementCount(), 1);
    EXPECT_TRUE(single.elementAt(0).isMoveTo());
    EXPECT_EQ(single.boundingRect().size(), QSizeF(0, 0));
}

TEST(BoxPathTest, RectanglesAndBadgesFillTheSameBoxFromWhicheverCornerTheyWereDrawn)
{
    const QRectF box(20, 30, 100, 50);
    // The same box dragged from each of its four corners. Dragging from (120, 80) to (20, 30) must
    // still give left 20, top 30, width 100 and height 50, so the order of the corners may not
    // leak into the path.
    const std::vector<std::pair<AnnotationPoint, AnnotationPoint>> drags{
        {{20, 30}, {120, 80}}, {{120, 80}, {20, 30}}, {{120, 30}, {20, 80}}, {{20, 80}, {120, 30}}};
    for (const auto& [origin, to] : drags) {
        SCOPED_TRACE(::testing::PrintToString(origin) + " -> " + ::testing::PrintToString(to));
        const QPainterPath rect = *PathFactory::path(Rect{RectModelType::regular, "R", {}, 0, 5, origin, to});
        const QPainterPath badge = *PathFactory::path(Number{"N", {}, 0, origin, to, 1});

        EXPECT_EQ(rect.boundingRect(), box);
        EXPECT_TRUE(rect.contains(QPointF(21, 79)));
        EXPECT_EQ(badge.boundingRect(), box);
        // The badge is the inscribed ellipse: the box's corners lie outside it.
        EXPECT_TRUE(badge.contains(box.center()));
        // The ellipse has its centre at (70, 55) and radii 50 and 25. For (22, 32) the sum
        // (48/50)² + (23/25)² is about 1.77, above 1 and so outside, although the point is within
        // the box.
        EXPECT_FALSE(badge.contains(QPointF(22, 32)));
    }
}

TEST(BoxPathTest, EveryRectangleKindHasTheSamePath)
{
    Rect rect{RectModelType::regular, "R", {}, 0, 5, {10, 10}, {50, 40}};
    const QPainterPath regular = *PathFactory::path(rect);
    for (const RectModelType type : {RectModelType::obfuscate, RectModelType::highlight}) {
        // Only the kind changes between the comparisons, so a difference in the path could come
        // from nothing else.
        rect.rectType = type;
        EXPECT_EQ(*PathFactory::path(rect), regular);
    }
}

TEST(BoxPathTest, APointSharedByBothCornersGivesAFlatBox)
{
    // Equal y values keep the width of 50 with height 0; the badge below is the upright
    // counterpart, with width 0 and height 60.
    const QPainterPath flat = *PathFactory::path(Rect{RectModelType::regular, "R", {}, 0, 5, {10, 20}, {60, 20}});
    EXPECT_EQ(flat.boundingRect(), QRectF(10, 20, 50, 0));
    const QPainterPath thin = *PathFactory::path(Number{"N", {}, 0, {10, 20}, {10, 80}, 1});
    EXPECT_EQ(thin.boundingRect(), QRectF(10, 20, 0, 60));
}

TEST(PathFactoryTest, ATextHasNoPath)
{
    EXPECT_FALSE(PathFactory::path(Text{.origin = {0, 0}, .to = {100, 30}}).has_value());
}

} // namespace
} // namespace orvel
