#pragma once

#include "Annotations/model/Arrow.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>

namespace orvel {

// Drags one end of an arrow; the other end stays. There is no minimum length.
class ResizeArrowTransformation {
public:
    using Model = Arrow;
    using Knob = ArrowKnobType;

    // An arrow keeps nothing from the start of a drag.
    void resizingStarted(const Arrow& arrow, ArrowKnobType knob);
    Arrow resizedModel(const Arrow& arrow, ArrowKnobType knob, const QPointF& delta) const;
};

} // namespace orvel
