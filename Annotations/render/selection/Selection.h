#pragma once

#include "Annotations/render/selection/Border.h"
#include "Annotations/render/selection/EmojiControl.h"
#include "Annotations/render/selection/Knob.h"
#include "Annotations/render/selection/LegibilityControl.h"

#include <QString>

#include <variant>

namespace orvel {

// A decoration of a selected model, told apart on the canvas by its id.
using Selection = std::variant<Knob, Border, LegibilityControl, EmojiControl>;

inline QString selectionId(const Selection& selection)
{
    return std::visit([](const auto& decoration) { return decoration.id; }, selection);
}

} // namespace orvel
