/*
 * Reduces a drag of any of the eight knobs to two corners, one moving and one fixed. begin() picks
 * both from the selection, transform() shifts the moving one step by step and builds a rectangle
 * from the pair, and reset() clears them, which makes the transformer idle again.
 */
#include "app/editor/crop/CropRectangleAreaTransformer.h"

#include <utility>

namespace orvel {

namespace {

QPointF sidePoint(ResizeSide side, const QRectF& r)
{
    switch (side) {
    case ResizeSide::leftBottom:
        return {r.left(), r.bottom()};
    case ResizeSide::rightBottom:
        return {r.right(), r.bottom()};
    case ResizeSide::leftTop:
        return {r.left(), r.top()};
    case ResizeSide::rightTop:
        return {r.right(), r.top()};
    case ResizeSide::leftMid:
        return {r.left(), r.center().y()};
    case ResizeSide::rightMid:
        return {r.right(), r.center().y()};
    case ResizeSide::topMid:
        return {r.center().x(), r.top()};
    case ResizeSide::bottomMid:
        return {r.center().x(), r.bottom()};
    }
    return {};
}

// The corner a knob drags and the corner that holds still meanwhile.
std::pair<ResizeSide, ResizeSide> draggedAndOpposite(ResizeSide side)
{
    // An edge middle borrows a corner lying on its own edge, so moving that corner along one axis
    // moves just that edge.
    switch (side) {
    case ResizeSide::leftBottom:
        return {ResizeSide::leftBottom, ResizeSide::rightTop};
    case ResizeSide::rightTop:
        return {ResizeSide::rightTop, ResizeSide::leftBottom};
    case ResizeSide::rightBottom:
    case ResizeSide::rightMid:
    case ResizeSide::bottomMid:
        return {ResizeSide::rightBottom, ResizeSide::leftTop};
    case ResizeSide::leftTop:
    case ResizeSide::leftMid:
    case ResizeSide::topMid:
        return {ResizeSide::leftTop, ResizeSide::rightBottom};
    }
    return {side, side};
}

} // namespace

void CropRectangleAreaTransformer::begin(ResizeSide side, const std::optional<TwoPointsRectangle>& rectangle)
{
    // Without a selection both points keep their state, so an idle transformer stays idle.
    if (!rectangle)
        return;
    const QRectF r = rectangle->rect();
    const auto [dragged, opposite] = draggedAndOpposite(side);
    m_pointToDrag = sidePoint(dragged, r);
    m_oppositePoint = sidePoint(opposite, r);
}

std::optional<TwoPointsRectangle> CropRectangleAreaTransformer::transform(ResizeSide side, QPointF delta)
{
    if (isIdle())
        return std::nullopt;
    // A reference, so each step adds to the stored corner: delta must be the move since the last
    // call, not since the press. With a selection from (10, 10) to (110, 60), dragging rightMid by
    // (5, 7) moves (110, 60) to (115, 60); the 7 is ignored.
    QPointF& point = *m_pointToDrag;
    switch (side) {
    case ResizeSide::topMid:
    case ResizeSide::bottomMid:
        point.ry() += delta.y();
        break;
    case ResizeSide::leftMid:
    case ResizeSide::rightMid:
        point.rx() += delta.x();
        break;
    case ResizeSide::leftBottom:
    case ResizeSide::rightBottom:
    case ResizeSide::leftTop:
    case ResizeSide::rightTop:
        point += delta;
        break;
    }
    return TwoPointsRectangle{point, *m_oppositePoint};
}

void CropRectangleAreaTransformer::reset()
{
    m_pointToDrag.reset();
    m_oppositePoint.reset();
}

} // namespace orvel
