#pragma once

#include "Annotations/canvas/interaction/CornerDrag.h"
#include "Annotations/model/Rect.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>

namespace orvel {

// Drags a corner of a rectangle of any kind. There is no minimum size: the
// box can shrink to nothing and turn over.
class ResizeRectTransformation {
public:
    using Model = Rect;
    using Knob = RectKnobType;

    void resizingStarted(const Rect& rect, RectKnobType knob);
    // The rectangle spanned from the dragged corner, moved by the delta, to
    // the opposite one; unchanged when no drag was started.
    Rect resizedModel(const Rect& rect, RectKnobType knob, const QPointF& delta);

private:
    CornerDrag m_drag;
};

} // namespace orvel
