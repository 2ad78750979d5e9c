#pragma once

#include "Annotations/model/Arrow.h"

#include <QPainterPath>
#include <QPointF>

namespace orvel {

// The outline of an arrow: a shaft ending in a triangular head whose tip lies
// on the arrow's `to`.
class ArrowPathCreator {
public:
    // The closed seven-point outline, sized from the arrow's length and line
    // width. An arrow of length 0 has an empty outline.
    static QPainterPath path(const Arrow& arrow);

    // The outline from `from` to `to` with a shaft `tailWidth` wide and a head
    // `headWidth` wide and `headLength` long.
    static QPainterPath arrowPolygon(const QPointF& from, const QPointF& to, qreal tailWidth, qreal headWidth,
                                     qreal headLength);
};

} // namespace orvel
