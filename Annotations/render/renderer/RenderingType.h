#pragma once

#include <variant>

namespace orvel {

// Why a model is drawn, so that the renderer can skip or add work.

// Sent on every step of a drag that moves or resizes a model: the selection
// decorations stay as they are.
enum class CommonRenderingType { dontRenderSelection };

// Read for texts only; the canvas's text handling decides what each refreshes.
enum class TextRenderingType {
    newModel,          // drawn for the first time: its selection shows at once
    resize,            // a resize knob is dragged
    scale,             // the scale knob is dragged
    textEditingUpdate, // the text changed while it is edited
};

using RenderingType = std::variant<CommonRenderingType, TextRenderingType>;

} // namespace orvel
