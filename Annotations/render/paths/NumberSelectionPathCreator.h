#pragma once

#include "Annotations/model/Number.h"

#include <QPainterPath>

namespace orvel {

// Where a click picks a number badge: its disc.
class NumberSelectionPathCreator {
public:
    static QPainterPath selectionPath(const Number& number);
};

} // namespace orvel
