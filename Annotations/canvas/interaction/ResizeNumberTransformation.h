#pragma once

#include "Annotations/canvas/interaction/CornerDrag.h"
#include "Annotations/model/Number.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>

namespace orvel {

// Drags a corner of a number badge, which stays a square: each step moves the
// dragged corner diagonally by the smaller of the delta's two components. A
// badge never gets 15 points small or smaller: such a step leaves the badge as
// it was, though the corner moves, so the badge follows again once the
// pointer is back beyond that size.
class ResizeNumberTransformation {
public:
    using Model = Number;
    using Knob = RectKnobType;

    static constexpr double minimumSide = 15;

    void resizingStarted(const Number& number, RectKnobType knob);
    Number resizedModel(const Number& number, RectKnobType knob, const QPointF& delta);

private:
    CornerDrag m_drag;
};

} // namespace orvel
