#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/render/selection/EmojiControl.h"
#include "Annotations/render/selection/LegibilityControl.h"

namespace orvel {

// The two buttons under a selected text's selection box, 23 points square,
// side by side from its left edge: the legibility toggle, then the emoji button.
class TextControlsCreator {
public:
    static LegibilityControl legibilityControl(const Text& text);
    static EmojiControl emojiControl(const Text& text);
};

} // namespace orvel
