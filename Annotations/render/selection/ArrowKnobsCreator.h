#pragma once

#include "Annotations/model/Arrow.h"
#include "Annotations/render/selection/KnobPair.h"

namespace orvel {

// An arrow's knobs: "_0" on its tail, "_1" on its tip.
class ArrowKnobsCreator {
public:
    static ArrowKnobPair knobs(const Arrow& arrow);
};

} // namespace orvel
