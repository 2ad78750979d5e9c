#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>

namespace orvel {

// A point of an annotation's geometry, in points of the canvas view that shows
// it. The canvas is flipped: the origin is its top-left corner and y grows
// downward. Points are stored as given, never rounded or clamped.
struct AnnotationPoint {
    double x = 0.0;
    double y = 0.0;

    QPointF toPointF() const { return {x, y}; }

    bool operator==(const AnnotationPoint&) const = default;
};

// The box spanned by two opposite corners, in either order: its left edge is
// the smaller x, its top edge the smaller y (the canvas is flipped), its width
// and height the absolute differences.
inline QRectF boxOfCorners(const AnnotationPoint& first, const AnnotationPoint& second)
{
    return {second.x < first.x ? second.x : first.x, second.y < first.y ? second.y : first.y,
            std::abs(second.x - first.x), std::abs(second.y - first.y)};
}

} // namespace orvel
