/*
 * Shifts a copy of an annotation by adding the delta to each of its points, then writes them back
 * in their original order.
 */
#include "Annotations/canvas/interaction/MovementTransformation.h"

namespace orvel {

AnnotationModel MovementTransformation::movedAnnotation(const AnnotationModel& model, const QPointF& delta)
{
    std::vector<AnnotationPoint> points = model.points();
    for (AnnotationPoint& point : points)
        point = {point.x + delta.x(), point.y + delta.y()};
    AnnotationModel moved = model;
    moved.setPoints(std::move(points));
    return moved;
}

} // namespace orvel
