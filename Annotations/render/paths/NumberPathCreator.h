#pragma once

#include "Annotations/model/Number.h"

#include <QPainterPath>

namespace orvel {

// The disc of a number badge: the ellipse inscribed in its normalised box.
class NumberPathCreator {
public:
    static QPainterPath path(const Number& number);
};

} // namespace orvel
