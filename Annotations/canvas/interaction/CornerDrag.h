#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace orvel {

// The corners of a box resized by one of its corner knobs: the dragged
// corner follows the pointer, the diagonally opposite one stays. The dragged
// corner may pass the opposite one; the box then turns over.
class CornerDrag {
public:
    struct Corners {
        AnnotationPoint dragged;
        AnnotationPoint opposite;
    };

    // Takes the corners of the box for the knob; "top" is the smaller y.
    void start(const QRectF& box, RectKnobType knob);

    // Moves the dragged corner by the delta and gives both corners; nothing
    // when no drag was started.
    std::optional<Corners> moved(const QPointF& delta);

private:
    std::optional<Corners> m_corners;
};

// The model with `origin` at the dragged corner and `to` at the opposite one.
template<class Model>
Model withCorners(Model model, const CornerDrag::Corners& corners)
{
    model.origin = corners.dragged;
    model.to = corners.opposite;
    return model;
}

} // namespace orvel
