/*
 * Spans a rectangle from the corners its CornerDrag keeps between steps, so resizingStarted has to
 * seed that drag with the normalized box before the first step.
 */
#include "Annotations/canvas/interaction/ResizeRectTransformation.h"

#include "Annotations/model/ModelProtocols.h"

namespace orvel {

void ResizeRectTransformation::resizingStarted(const Rect& rect, RectKnobType knob)
{
    m_drag.start(normalizedBox(rect), knob);
}

Rect ResizeRectTransformation::resizedModel(const Rect& rect, RectKnobType /*knob*/, const QPointF& delta)
{
    const std::optional<CornerDrag::Corners> corners = m_drag.moved(delta);
    return corners ? withCorners(rect, *corners) : rect;
}

} // namespace orvel
