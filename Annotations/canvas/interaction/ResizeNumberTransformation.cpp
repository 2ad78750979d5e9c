/*
 * Resizes a badge through a CornerDrag, which is seeded with the badge's normalized box and then
 * fed deltas of equal length on both axes.
 */
#include "Annotations/canvas/interaction/ResizeNumberTransformation.h"

#include "Annotations/model/ModelProtocols.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The delta moved onto the diagonal: both components as long as the shorter.
QPointF squared(const QPointF& delta)
{
    // The signs are put back afterwards, so (-8, 3) becomes (-3, 3), and (10, 0) moves nothing.
    const double side = std::min(std::abs(delta.x()), std::abs(delta.y()));
    return {delta.x() < 0 ? -side : side, delta.y() < 0 ? -side : side};
}

} // namespace

void ResizeNumberTransformation::resizingStarted(const Number& number, RectKnobType knob)
{
    m_drag.start(normalizedBox(number), knob);
}

Number ResizeNumberTransformation::resizedModel(const Number& number, RectKnobType /*knob*/, const QPointF& delta)
{
    const std::optional<CornerDrag::Corners> corners = m_drag.moved(squared(delta));
    if (!corners)
        return number;
    const Number candidate = withCorners(number, *corners);
    const QRectF box = normalizedBox(candidate);
    // Both sides must exceed the minimum: a box of exactly 15 is refused too.
    return box.width() > minimumSide && box.height() > minimumSide ? candidate : number;
}

} // namespace orvel
