/*
 * Computes where resize knobs sit around a frame and what frame a drag on one of them proposes,
 * all with y growing upwards. A side is first mapped to a point of the frame or to the edges it
 * moves; the knob's rectangle and the resized frame follow from that. The functions hold no state,
 * so calls may come in any order, but a caller with y growing downwards has to pass its rectangle
 * through the flip before and after.
 */
#include "app/annotationtools/knobs/KnobsGeometry.h"

#include <algorithm>

namespace orvel {

// The order of the returned sides matters to a caller that creates one widget per side, since
// later sibling widgets lie above earlier ones.
std::vector<ResizeSide> resizeSides(KnobsPositions positions)
{
    switch (positions) {
    case KnobsPositions::eightEdges:
        return {allResizeSides.begin(), allResizeSides.end()};
    case KnobsPositions::fourEdges:
        return {ResizeSide::leftBottom, ResizeSide::rightBottom, ResizeSide::leftTop, ResizeSide::rightTop};
    case KnobsPositions::floating:
        return {};
    }
    return {};
}

namespace KnobsGeometry {

namespace {

// Since y grows upwards, the top is y plus height: for a frame at (10, 20) of 100 by 50, leftTop
// gives (10, 70) and bottomMid gives (60, 20).
QPointF anchor(ResizeSide side, const QRectF& frame)
{
    const qreal minX = frame.x();
    const qreal minY = frame.y();
    const qreal maxX = frame.x() + frame.width();
    const qreal maxY = frame.y() + frame.height();
    const qreal midX = frame.x() + frame.width() / 2;
    const qreal midY = frame.y() + frame.height() / 2;
    switch (side) {
    case ResizeSide::leftBottom:
        return {minX, minY};
    case ResizeSide::rightBottom:
        return {maxX, minY};
    case ResizeSide::leftTop:
        return {minX, maxY};
    case ResizeSide::rightTop:
        return {maxX, maxY};
    case ResizeSide::leftMid:
        return {minX, midY};
    case ResizeSide::rightMid:
        return {maxX, midY};
    case ResizeSide::topMid:
        return {midX, maxY};
    case ResizeSide::bottomMid:
        return {midX, minY};
    }
    return {};
}

bool movesLeftEdge(ResizeSide side)
{
    return side == ResizeSide::leftBottom || side == ResizeSide::leftTop || side == ResizeSide::leftMid;
}

bool movesRightEdge(ResizeSide side)
{
    return side == ResizeSide::rightBottom || side == ResizeSide::rightTop || side == ResizeSide::rightMid;
}

bool movesBottomEdge(ResizeSide side)
{
    return side == ResizeSide::leftBottom || side == ResizeSide::rightBottom || side == ResizeSide::bottomMid;
}

bool movesTopEdge(ResizeSide side)
{
    return side == ResizeSide::leftTop || side == ResizeSide::rightTop || side == ResizeSide::topMid;
}

// Moving the left or bottom edge shifts the origin and takes the same amount off the size, so the
// opposite edge stays put. Dragging leftBottom of (10, 20, 100, 50) by (5, -3) gives (15, 17, 95,
// 53). An edge middle matches one test only, so the other component of the vector is ignored.
QRectF rectangleResized(const QRectF& frame, ResizeSide side, const QPointF& vector)
{
    qreal x = frame.x();
    qreal y = frame.y();
    qreal width = frame.width();
    qreal height = frame.height();
    if (movesLeftEdge(side)) {
        x += vector.x();
        width -= vector.x();
    }
    if (movesRightEdge(side))
        width += vector.x();
    if (movesBottomEdge(side)) {
        y += vector.y();
        height -= vector.y();
    }
    if (movesTopEdge(side))
        height += vector.y();
    return {x, y, width, height};
}

} // namespace

QRectF knobFrame(ResizeSide side, const QRectF& frame, const QSizeF& knobSize)
{
    const QPointF centre = anchor(side, frame);
    return {centre.x() - knobSize.width() / 2, centre.y() - knobSize.height() / 2, knobSize.width(),
            knobSize.height()};
}

QRectF resizedFrame(KnobsManagerMode mode, const QRectF& frame, ResizeSide side, const QPointF& vector)
{
    const QRectF resized = rectangleResized(frame, side, vector);
    // Only a corner moves one edge on each axis, so a drag from an edge middle gives a plain
    // rectangle even in square mode.
    const bool corner = (movesLeftEdge(side) || movesRightEdge(side)) && (movesBottomEdge(side) || movesTopEdge(side));
    if (mode == KnobsManagerMode::rectangle || !corner)
        return resized;
    // A square that keeps the corner across from the knob where it was.
    const qreal squareSide = std::min(resized.width(), resized.height());
    // The shorter side wins, so the origin must be worked out again from the fixed edge of the old
    // frame. Dragging leftTop of (10, 20, 100, 50) by (-20, 10) first gives 120 by 60, then a
    // square of 60 at (50, 20), and the corner at (110, 20) has not moved.
    const qreal x = movesLeftEdge(side) ? frame.x() + frame.width() - squareSide : frame.x();
    const qreal y = movesBottomEdge(side) ? frame.y() + frame.height() - squareSide : frame.y();
    return {x, y, squareSide, squareSide};
}

QRectF flipped(const QRectF& rect, qreal containerHeight)
{
    // This is its own inverse for one container height: with 300, a rectangle at y 40 and 50 high
    // moves to 210, and flipping again gives 40.
    return {rect.x(), containerHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace KnobsGeometry

} // namespace orvel
