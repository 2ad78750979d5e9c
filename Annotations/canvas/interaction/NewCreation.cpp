/*
 * Extends a copy of the drawn figure to the pointer; a model that refuses setTo and is no pen
 * comes back unchanged.
 */
#include "Annotations/canvas/interaction/NewCreation.h"

namespace orvel {

AnnotationModel NewCreation::createdAnnotation(const AnnotationModel& model, const QPointF& point)
{
    AnnotationModel continued = model;
    const AnnotationPoint pointer{point.x(), point.y()};
    if (continued.setTo(pointer))
        return continued;
    if (Pen* pen = continued.as<Pen>())
        pen->points.push_back(pointer);
    return continued;
}

} // namespace orvel
