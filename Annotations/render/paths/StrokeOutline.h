#pragma once

#include <QPainterPath>

namespace orvel {

// The area a stroke of the width covers along the path: flat ends, bevelled
// corners, filled by the non-zero rule.
QPainterPath strokeOutline(const QPainterPath& path, qreal width);

} // namespace orvel
