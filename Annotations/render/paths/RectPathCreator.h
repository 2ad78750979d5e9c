#pragma once

#include "Annotations/model/Rect.h"

#include <QPainterPath>

namespace orvel {

// The outline of a rectangle of any kind: its normalised box.
class RectPathCreator {
public:
    static QPainterPath path(const Rect& rect);
};

} // namespace orvel
