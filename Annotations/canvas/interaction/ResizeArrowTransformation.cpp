/*
 * Adds the delta to one end of a copied arrow: the origin for the from knob, the to point for any
 * other knob value.
 */
#include "Annotations/canvas/interaction/ResizeArrowTransformation.h"

namespace orvel {

void ResizeArrowTransformation::resizingStarted(const Arrow& /*arrow*/, ArrowKnobType /*knob*/) {}

Arrow ResizeArrowTransformation::resizedModel(const Arrow& arrow, ArrowKnobType knob, const QPointF& delta) const
{
    Arrow resized = arrow;
    AnnotationPoint& end = knob == ArrowKnobType::from ? resized.origin : resized.to;
    end = {end.x + delta.x(), end.y + delta.y()};
    return resized;
}

} // namespace orvel
