#pragma once

#include "Annotations/canvas/interaction/ResizeArrowTransformation.h"
#include "Annotations/canvas/interaction/ResizeNumberTransformation.h"
#include "Annotations/canvas/interaction/ResizeRectTransformation.h"
#include "Annotations/canvas/interaction/ResizeTextTransformation.h"
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>

namespace orvel {

// Resizes a model by a knob of its own kind: an arrow by its ends, a
// rectangle or a badge by its corners, a text by its side and bottom knobs.
// A knob of another kind leaves the model as it is. One factory serves the
// drags of one canvas, one at a time: a drag's start records what its steps
// need (the corners of a rectangle or badge), so each drag must start before
// its first step.
class ResizeTransformationFactory {
public:
    // `point` is where the knob was pressed; no transformation needs it.
    void resizingStarted(const AnnotationModel& model, const KnobType& knob, const QPointF& point);
    AnnotationModel resizedAnnotation(const AnnotationModel& model, const KnobType& knob, const QPointF& delta);

private:
    // Calls the action with the transformation for the model's kind and the
    // knob, and with both unwrapped; returns whether there was one.
    template<class Action>
    bool withTransformation(const AnnotationModel& model, const KnobType& knob, Action&& action);

    ResizeArrowTransformation m_arrow;
    ResizeRectTransformation m_rect;
    ResizeNumberTransformation m_number;
    ResizeTextTransformation m_text;
};

} // namespace orvel
