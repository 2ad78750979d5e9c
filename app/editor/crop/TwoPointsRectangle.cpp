/*
 * Turns two opposite corners into an upright rectangle, whichever way they were dragged.
 */
#include "app/editor/crop/TwoPointsRectangle.h"

#include <algorithm>
#include <cmath>

namespace orvel {

QRectF TwoPointsRectangle::rect() const
{
    // From (30, 10) to (10, 40) the result lies at (10, 10) and is 20 x 30.
    return {std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::abs(start.x() - end.x()),
            std::abs(start.y() - end.y())};
}

} // namespace orvel
