#pragma once

#include "Annotations/model/Arrow.h"
#include "Annotations/render/styles/LayerUISettings.h"

namespace orvel {

// An arrow is a filled outline in its colour, without a stroke: its shaft
// width comes from its path.
class ArrowStyleCreator {
public:
    static LayerUISettings style(const Arrow& arrow);
};

} // namespace orvel
