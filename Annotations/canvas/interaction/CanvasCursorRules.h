#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/renderer/CanvasCursor.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>

#include <optional>

namespace orvel {

// Which cursor the canvas shows over and while dragging a selected text.
// Figures never change the cursor by hovering or moving; "nothing" below
// means the cursor stays as it is.
class CanvasCursorRules {
public:
    // Scale for the bottom knob, resize for the side knobs.
    static CanvasCursor textKnobCursor(TextKnobType knob);

    // While a knob is dragged: a text knob's cursor, the arrow for any other.
    static CanvasCursor resizeCursor(const KnobType& knob);

    // While a model is moved: the move cursor for a text, nothing otherwise.
    static std::optional<CanvasCursor> moveCursor(const AnnotationModel& model);

    // While the pointer hovers with no press in progress, for the selected
    // model: over a knob of a selected text, that knob's cursor; while the
    // text is edited, the I-beam in its box and the arrow elsewhere; else the
    // move cursor where a press would pick the text and the arrow elsewhere.
    // Nothing when the selection is not a text.
    static std::optional<CanvasCursor> hoverCursor(const AnnotationModel& selected, bool isEditingText,
                                                   const QPointF& point);
};

} // namespace orvel
