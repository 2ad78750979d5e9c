#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/render/selection/KnobPair.h"

namespace orvel {

// A text's knobs on its selection box: "_0" and "_1" resize it from the left
// and right edge, "_2" at the bottom scales it.
class TextKnobsCreator {
public:
    static TextKnobPair knobs(const Text& text);
};

} // namespace orvel
