#pragma once

#include "Annotations/model/Number.h"
#include "Annotations/render/selection/KnobPair.h"

namespace orvel {

// A number badge has the corner knobs of a rectangle.
class NumberKnobsCreator {
public:
    static RectKnobPair knobs(const Number& number);
};

} // namespace orvel
