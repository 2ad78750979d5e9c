#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QPointF>

namespace orvel {

// Moves an annotation as a whole.
class MovementTransformation {
public:
    // The model with every point (both corners, both ends, every point of a
    // stroke) moved by the delta; size, line width and style stay.
    static AnnotationModel movedAnnotation(const AnnotationModel& model, const QPointF& delta);
};

} // namespace orvel
