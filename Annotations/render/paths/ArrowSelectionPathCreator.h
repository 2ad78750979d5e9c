#pragma once

#include "Annotations/model/Arrow.h"

#include <QPainterPath>

namespace orvel {

// Where a click picks an arrow: its whole outline.
class ArrowSelectionPathCreator {
public:
    static QPainterPath selectionPath(const Arrow& arrow);
};

} // namespace orvel
