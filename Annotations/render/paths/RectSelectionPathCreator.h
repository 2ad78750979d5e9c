#pragma once

#include "Annotations/model/Rect.h"

#include <QPainterPath>

namespace orvel {

// Where a click picks a rectangle: an outlined one only on a band along its
// edge (a click inside passes through to what lies beneath), an obfuscated or
// highlighted area anywhere inside.
class RectSelectionPathCreator {
public:
    static QPainterPath selectionPath(const Rect& rect);
};

} // namespace orvel
