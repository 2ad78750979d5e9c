#pragma once

#include <variant>

namespace orvel {

// What a knob moves when it is dragged.
enum class ArrowKnobType { from, to };
enum class RectKnobType { bottomLeft, bottomRight, topLeft, topRight };
enum class TextKnobType { resizeLeft, resizeRight, bottomScale };

using KnobType = std::variant<ArrowKnobType, RectKnobType, TextKnobType>;

} // namespace orvel
