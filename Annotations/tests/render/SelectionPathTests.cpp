/*
 * Checks where a click picks an annotation, by asking SelectionPathFactory for a path and testing
 * points against it. Each test lists clicks just inside and just outside an expected limit, so a
 * change of margin by a point or two shows up. Pens and outlined rectangles are picked on a band
 * along their line, while arrows, badges, texts and filled rectangles are picked on an area.
 */
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/paths/ArrowPathCreator.h"
#include "Annotations/render/paths/SelectionPathFactory.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace orvel {
namespace {

bool picks(const AnnotationModel& model, const QPointF& click)
{
    const std::optional<QPainterPath> path = SelectionPathFactory::selectionPath(model);
    // A model without a selection path counts as not picked.
    return path && path->contains(click);
}

struct ClickCase {
    QPointF click;
    bool picked;
};

// Uses EXPECT, so one wrong click does not hide the others; the trace names the click that failed.
void expectClicks(const AnnotationModel& model, const std::vector<ClickCase>& clicks)
{
    for (const ClickCase& click : clicks) {
        SCOPED_TRACE(::testing::PrintToString(click.click.x()) + ", " + ::testing::PrintToString(click.click.y()));
        EXPECT_EQ(picks(model, click.click), click.picked);
    }
}

TEST(SelectionPathTest, APenIsPickedWithinFivePointsOfItsLineWhateverItsWidth)
{
    // An L-shaped stroke: along y = 100, then down x = 200.
    Pen pen{"P", ModelColors::orange, 0, {{100, 100}, {200, 100}, {200, 200}}, 1};
    // The band reaches 5 points to each side, so around y = 100 the clicks at 96 and 104 hit and
    // those at 94 and 106 miss. The click at (150, 150) lies 50 points from both legs and shows
    // that the bend is not filled.
    const std::vector<ClickCase> clicks{
        {{150, 104}, true}, {{150, 96}, true},  {{150, 106}, false}, {{150, 94}, false},
        {{204, 150}, true}, {{206, 150}, false}, {{150, 150}, false},
    };
    expectClicks(pen, clicks);

    // The same clicks must give the same answers at width 30, although the drawn line then covers
    // y = 106.
    pen.lineWidth = 30;
    expectClicks(pen, clicks);
}

TEST(SelectionPathTest, APenBandEndsFlatAtTheEndsOfTheStroke)
{
    const Pen pen{"P", ModelColors::orange, 0, {{100, 100}, {200, 100}}, 5};
    // A round or square cap would carry the band 5 points past each end and pick the click at x =
    // 99.
    expectClicks(pen, {{{101, 100}, true}, {{99, 100}, false}, {{199, 100}, true}, {{201, 100}, false}});
}

TEST(SelectionPathTest, APenWithoutPointsOrWithOnePointCannotBePicked)
{
    Pen pen{"P", ModelColors::orange, 0, {}, 5};
    EXPECT_TRUE(SelectionPathFactory::selectionPath(pen)->isEmpty());
    pen.points = {{50, 50}};
    // A single point has no line to build a band around, so even a click exactly on it misses.
    EXPECT_FALSE(picks(pen, {50, 50}));
}

TEST(SelectionPathTest, AnOutlinedRectangleIsPickedOnlyOnABandAlongItsEdge)
{
    // Line width 5: the band reaches 10 points either side of each edge.
    const Rect rect{RectModelType::regular, "R", ModelColors::orange, 0, 5, {300, 250}, {100, 100}};
    // The bevel at the top left corner runs from (90, 100) to (100, 90), the line x + y = 190. The
    // click at (97, 97) adds up to 194 and is inside; (92, 92) adds up to 184 and is cut off,
    // though a mitred corner would include it.
    expectClicks(rect, {
                           {{200, 175}, false}, // the middle
                           {{200, 111}, false},
                           {{200, 109}, true},
                           {{200, 91}, true},
                           {{200, 89}, false},
                           {{109, 175}, true},
                           {{291, 175}, true},
                           {{200, 241}, true},
                           {{97, 97}, true},   // off a corner, outside
                           {{92, 92}, false},  // corners are bevelled
                       });
}

TEST(SelectionPathTest, ARectangleOfLineWidthZeroHasABandFifteenPointsWide)
{
    const Rect rect{RectModelType::regular, "R", ModelColors::orange, 0, 0, {100, 100}, {300, 250}};
    // Half of 15 is 7.5, so clicks 7 points from the edge hit and those 8 points away miss. Even a
    // rectangle with no visible line width can be picked.
    expectClicks(rect, {{{200, 107}, true}, {{200, 93}, true}, {{200, 108}, false}, {{200, 92}, false}});
}

TEST(SelectionPathTest, ObfuscatedAndHighlightedAreasArePickedAnywhereInside)
{
    for (const RectModelType type : {RectModelType::obfuscate, RectModelType::highlight}) {
        SCOPED_TRACE(toString(type).toStdString());
        const Rect rect{type, "R", ModelColors::orange, 0, 5, {100, 100}, {300, 250}};
        // The middle is picked here, unlike in an outlined rectangle, and there is no margin: one
        // point left of the edge already misses.
        expectClicks(rect, {{{200, 175}, true}, {{101, 101}, true}, {{99, 175}, false}, {{200, 252}, false}});
    }
}

TEST(SelectionPathTest, AnArrowIsPickedOnItsOutline)
{
    // The same length and width as the first row of the arrow table in the path tests, so the half
    // widths are again 3.6111 and 10.8333. At x = 80 the head has narrowed to 10.8333 * 20 /
    // 26.6667 = 8.125, so a click 8 points off the axis still hits.
    const Arrow arrow{"A", ModelColors::green, 0, 5, {0, 100}, {100, 100}};
    const QPainterPath outline = ArrowPathCreator::path(arrow);
    EXPECT_EQ(*SelectionPathFactory::selectionPath(arrow), outline);
    // The shaft is 7.2 points wide, the head 21.7 points wide.
    expectClicks(arrow, {{{30, 103}, true}, {{30, 104}, false}, {{80, 108}, true}, {{99, 100}, true},
                         {{101, 100}, false}});
}

TEST(SelectionPathTest, ANumberBadgeIsPickedOnItsDisc)
{
    const Number number{"N", ModelColors::orange, 0, {10, 10}, {50, 50}, 3};
    // The disc has centre (30, 30) and radius 20. The click at (12, 30) is 18 away and hits; (13,
    // 13) is about 24 away and misses, though it lies in the badge's box.
    expectClicks(number, {{{30, 30}, true}, {{12, 30}, true}, {{13, 13}, false}});
}

TEST(SelectionPathTest, ATextIsPickedInItsFrameGrownFiveSidewaysAndTenUpAndDown)
{
    const Text text{.text = QStringLiteral("Hello"), .origin = {100, 100}, .to = {200, 140}};
    // The frame from (100, 100) to (200, 140) grows to x from 95 to 205 and y from 90 to 150; the
    // clicks stand one point to either side of these limits.
    expectClicks(text, {
                           {{150, 120}, true},
                           {{96, 120}, true},
                           {{94, 120}, false},
                           {{204, 120}, true},
                           {{206, 120}, false},
                           {{150, 91}, true},
                           {{150, 89}, false},
                           {{150, 149}, true},
                           {{150, 151}, false},
                       });
}

} // namespace
} // namespace orvel
