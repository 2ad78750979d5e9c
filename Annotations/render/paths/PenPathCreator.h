#pragma once

#include "Annotations/model/Pen.h"

#include <QPainterPath>

namespace orvel {

// The stroke of a pen: an open polyline through its points.
class PenPathCreator {
public:
    // Empty for a pen without points; a single point only moves there.
    static QPainterPath path(const Pen& pen);
};

} // namespace orvel
