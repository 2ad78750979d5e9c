/*
 * Keeps the two corners of a box while one of them is dragged; start() must come before moved(),
 * which adds up the deltas.
 */
#include "Annotations/canvas/interaction/CornerDrag.h"

namespace orvel {

namespace {

AnnotationPoint pointOf(const QPointF& point)
{
    return {point.x(), point.y()};
}

} // namespace

void CornerDrag::start(const QRectF& box, RectKnobType knob)
{
    switch (knob) {
    case RectKnobType::bottomLeft:
        m_corners = Corners{pointOf(box.bottomLeft()), pointOf(box.topRight())};
        return;
    case RectKnobType::bottomRight:
        m_corners = Corners{pointOf(box.bottomRight()), pointOf(box.topLeft())};
        return;
    case RectKnobType::topLeft:
        m_corners = Corners{pointOf(box.topLeft()), pointOf(box.bottomRight())};
        return;
    case RectKnobType::topRight:
        m_corners = Corners{pointOf(box.topRight()), pointOf(box.bottomLeft())};
        return;
    }
}

std::optional<CornerDrag::Corners> CornerDrag::moved(const QPointF& delta)
{
    if (m_corners) {
        // Each call builds on the last. For a box from (0, 0) to (10, 10) dragged by bottomRight,
        // a delta of (5, -3) gives (15, 7), while the opposite corner stays at (0, 0).
        m_corners->dragged.x += delta.x();
        m_corners->dragged.y += delta.y();
    }
    return m_corners;
}

} // namespace orvel
