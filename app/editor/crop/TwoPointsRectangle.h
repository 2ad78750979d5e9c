#pragma once

#include <QPointF>
#include <QRectF>

namespace orvel {

// A rectangle kept as two opposite corners in any order, as a drag makes it.
// Coordinates have the origin at the top left and y growing downwards. A
// selection that has no rectangle yet is an absent TwoPointsRectangle, so a
// corner may lie anywhere, (0, 0) included.
struct TwoPointsRectangle {
    QPointF start;
    QPointF end;

    // The rectangle spanned by the two points, never of negative size.
    QRectF rect() const;

    TwoPointsRectangle movedBy(QPointF delta) const { return {start + delta, end + delta}; }

    bool operator==(const TwoPointsRectangle&) const = default;
};

} // namespace orvel
