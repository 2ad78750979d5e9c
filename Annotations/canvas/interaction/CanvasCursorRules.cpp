/*
 * Maps knobs, models and pointer positions to cursors without keeping state. An empty result tells
 * the caller to leave the cursor alone, which differs from asking for the arrow.
 */
#include "Annotations/canvas/interaction/CanvasCursorRules.h"

#include "Annotations/render/selection/TextKnobsCreator.h"
#include "Annotations/render/selection/TextSelectionBox.h"

#include <variant>

namespace orvel {

CanvasCursor CanvasCursorRules::textKnobCursor(TextKnobType knob)
{
    return knob == TextKnobType::bottomScale ? CanvasCursor::scale : CanvasCursor::resize;
}

CanvasCursor CanvasCursorRules::resizeCursor(const KnobType& knob)
{
    const auto* textKnob = std::get_if<TextKnobType>(&knob);
    return textKnob ? textKnobCursor(*textKnob) : CanvasCursor::arrow;
}

std::optional<CanvasCursor> CanvasCursorRules::moveCursor(const AnnotationModel& model)
{
    if (model.as<Text>())
        return CanvasCursor::move;
    return std::nullopt;
}

std::optional<CanvasCursor> CanvasCursorRules::hoverCursor(const AnnotationModel& selected, bool isEditingText,
                                                           const QPointF& point)
{
    const Text* text = selected.as<Text>();
    if (!text)
        return std::nullopt;
    // Knobs are tested before the box, so where a knob overlaps the text its own cursor wins,
    // during an edit too.
    for (const auto& [knob, frame] : TextKnobsCreator::knobs(*text).knobsDict) {
        if (frame.frameRect.contains(point))
            return textKnobCursor(knob);
    }
    // An edit tests the text's own frame; outside an edit the selection box below decides instead.
    if (isEditingText)
        return text->frame().contains(point) ? CanvasCursor::text : CanvasCursor::arrow;
    return textSelectionBox(*text).contains(point) ? CanvasCursor::move : CanvasCursor::arrow;
}

} // namespace orvel
