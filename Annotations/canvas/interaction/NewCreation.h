#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QPointF>

namespace orvel {

// Continues a figure while it is being drawn.
class NewCreation {
public:
    // A two-point model spans from its press point (`origin`, which stays) to
    // the pointer; a pen takes the pointer as its next point, without thinning
    // or smoothing.
    static AnnotationModel createdAnnotation(const AnnotationModel& model, const QPointF& point);
};

} // namespace orvel
