#include "app/capture/SelectionGeometry.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace SelectionGeometry;

const QRectF selection(100, 100, 200, 100);

TEST(SelectionGeometry, CornersKeepTheirPlaceOnScreen)
{
    const auto corners = cornerPoints(selection);
    EXPECT_EQ(corners[0], QPointF(100, 200)); // bottom left
    EXPECT_EQ(corners[1], QPointF(300, 200)); // bottom right
    EXPECT_EQ(corners[2], QPointF(300, 100)); // top right
    EXPECT_EQ(corners[3], QPointF(100, 100)); // top left
    for (const CornerPosition position : {CornerPosition::bottomLeft, CornerPosition::topLeft,
                                          CornerPosition::bottomRight, CornerPosition::topRight})
        EXPECT_EQ(cornerPosition(selection, cornerPoint(selection, position)), position) << toString(position).toStdString();
    EXPECT_EQ(cornerPosition(selection, QPointF(150, 100)), CornerPosition::none);
    EXPECT_EQ(cornerPoint(selection, CornerPosition::none), QPointF(0, 0));
    // In a flat rectangle the earlier name wins.
    EXPECT_EQ(cornerPosition(QRectF(10, 10, 5, 0), QPointF(10, 10)), CornerPosition::bottomLeft);
}

struct SnapCase {
    QRectF dragged;
    qreal ratio;
    QRectF snapped;
};

// A pointer between pixels selects whole pixels: a 600 x 300 drag from a
// fractional point stays 600 x 300, and at a ratio of 2 half points are pixels.
TEST(SelectionGeometry, SelectionsSnapToWholeDevicePixels)
{
    const SnapCase cases[] = {
        {{100.4, 50.6, 600, 300}, 1, {100, 51, 600, 300}},
        {{100.5, 50.5, 600, 300}, 1, {101, 51, 600, 300}},
        {{100.25, 50.75, 600, 300}, 2, {100.5, 51, 600, 300}},
        {{10.2, 10.2, 599.7, 299.7}, 1, {10, 10, 600, 300}},
        {{0, 0, 1280, 800}, 2, {0, 0, 1280, 800}},
    };
    for (const SnapCase& snap : cases)
        EXPECT_EQ(snappedToPixels(snap.dragged, snap.ratio), snap.snapped) << snap.dragged.x() << " @" << snap.ratio;
}

struct OppositeCase {
    QPointF pressed;
    QPointF anchor;
};

TEST(SelectionGeometry, TheAnchorIsAcrossFromTheQuarterPressed)
{
    const OppositeCase cases[] = {
        {{101, 199}, {300, 100}}, // bottom left → top right
        {{101, 101}, {300, 200}}, // top left → bottom right
        {{299, 199}, {100, 100}}, // bottom right → top left
        {{299, 101}, {100, 200}}, // top right → bottom left
        {{200, 150}, {100, 200}}, // on both centre lines: right and top
    };
    for (const OppositeCase& c : cases)
        EXPECT_EQ(oppositeCorner(c.pressed, selection), c.anchor) << c.pressed.x() << "," << c.pressed.y();
}

struct FitCase {
    int widthSide;
    int heightSide;
    QPointF mouse;
    QRectF rect;
};

TEST(SelectionGeometry, RatioRectanglesGrowInWholeStepsFromTheAnchor)
{
    const QPointF anchor(100, 100);
    const FitCase cases[] = {
        {16, 9, {140, 105}, QRectF(100, 100, 32, 18)},
        {16, 9, {60, 95}, QRectF(68, 82, 32, 18)},   // up and left: the anchor stays a corner
        {1, 1, {130, 110}, QRectF(100, 100, 30, 30)}, // the longer direction decides
        {9, 16, {110, 164}, QRectF(100, 100, 36, 64)},
        {16, 9, {110, 104}, QRectF(100, 100, 0, 0)}, // less than a step
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(aspectFitRect(c.widthSide, c.heightSide, c.mouse, anchor), c.rect);
    EXPECT_TRUE(hasExactAspectRatio(QRectF(0, 0, 32.9, 18.2), 16, 9));
    EXPECT_FALSE(hasExactAspectRatio(QRectF(0, 0, 32, 27), 16, 9));
    EXPECT_FALSE(hasExactAspectRatio(QRectF(0, 0, 33, 18), 16, 9));
}

TEST(SelectionGeometry, EmptySizesHaveNoRatio)
{
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(1920, 1080), (AspectRatio{16, 9}));
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(1080.7, 1920.2), (AspectRatio{9, 16}));
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(7, 7), (AspectRatio{1, 1}));
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(0, 0), std::nullopt);
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(0.9, 300), std::nullopt);
    EXPECT_EQ(AspectRatioCalculator::aspectRatio(300, 0), std::nullopt);
}

// A knob drag: the top left corner (100, 100) stays, the bottom right one was
// pressed at (300, 200).
class ResizeTest : public ::testing::Test {
protected:
    ResizeStep drag(const QPointF& mouse, const std::optional<AspectRatio>& ratio)
    {
        return resize(m_anchor, m_origin, mouse, ratio, [this](const QRectF& rect) { return m_screen.contains(rect); });
    }

    QPointF m_anchor{100, 100};
    QPointF m_origin{300, 200};
    QRectF m_screen{0, 0, 1440, 900};
};

TEST_F(ResizeTest, AFreeDragSpansAnchorAndMouse)
{
    const ResizeStep step = drag({50, 400}, std::nullopt);
    EXPECT_EQ(step.rect, QRectF(50, 100, 50, 300));
    EXPECT_EQ(step.origin, m_origin);
    EXPECT_EQ(step.diagnostics,
              (QStringList{QStringLiteral("Dest corner position = topLeft"),
                           QStringLiteral("Updated Dest corner position = topRight")}));
    // No minimum size: a drag onto the anchor leaves an empty selection there.
    EXPECT_EQ(drag(m_anchor, std::nullopt).rect, QRectF(100, 100, 0, 0));
}

TEST_F(ResizeTest, ARatioDragIsAcceptedOnlyWhereItKeepsItsCornerAndTheScreen)
{
    const ResizeStep accepted = drag({140, 105}, AspectRatio{16, 9});
    EXPECT_EQ(accepted.rect, QRectF(100, 100, 32, 18));
    EXPECT_EQ(accepted.origin, QPointF(132, 118));
    EXPECT_EQ(accepted.diagnostics.last(), QStringLiteral("Use adjusted rect"));

    const ResizeStep crossed = drag({60, 140}, AspectRatio{16, 9});
    EXPECT_EQ(crossed.rect, QRectF(100, 100, 200, 100));
    EXPECT_EQ(crossed.diagnostics.last(), QStringLiteral("Use origin rect"));

    m_screen = QRectF(0, 0, 1440, 300);
    const ResizeStep offScreen = drag({600, 150}, AspectRatio{1, 1});
    EXPECT_EQ(offScreen.rect, QRectF(100, 100, 200, 100));
    EXPECT_EQ(offScreen.origin, m_origin);
    EXPECT_EQ(offScreen.diagnostics.size(), 2);
}

} // namespace
} // namespace orvel
