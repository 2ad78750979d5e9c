#pragma once

#include "app/core/utilities/AspectRatio.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace orvel {

// The geometry of the selection overlay, in Qt's coordinates (y grows
// downwards). Corners keep their meaning on screen: the bottom left corner is
// the one at the left of the rectangle's lower edge.

enum class CornerPosition { bottomLeft, topLeft, bottomRight, topRight, none };

// The case's name, as the diagnostic lines print it.
QString toString(CornerPosition position);

namespace AspectRatioCalculator {

// The ratio of the size with both sides truncated to whole numbers; none for
// an empty size (a side of 0), which has no ratio.
std::optional<AspectRatio> aspectRatio(qreal width, qreal height);

} // namespace AspectRatioCalculator

namespace SelectionGeometry {

// The corners in knob order: 0 bottom left, 1 bottom right, 2 top right, 3 top left.
std::array<QPointF, 4> cornerPoints(const QRectF& rect);

// The corner of the rectangle across from the quarter that holds the point. A
// point on a centre line counts as right of it, or above it.
QPointF oppositeCorner(const QPointF& point, const QRectF& rect);

// Which corner of the rectangle the point is, exactly; tested in the order of
// CornerPosition, so in a flat rectangle the earlier name wins.
CornerPosition cornerPosition(const QRectF& rect, const QPointF& point);

// The point of the named corner; (0, 0) for none.
QPointF cornerPoint(const QRectF& rect, CornerPosition position);

// The rectangle with the two points as opposite corners.
QRectF spanning(const QPointF& first, const QPointF& second);

// The rectangle with each edge on the nearest whole device pixel: a pointer
// between pixels cannot select part of one, so what the outline shows is
// exactly what is captured.
QRectF snappedToPixels(const QRectF& rect, qreal devicePixelRatio);

// Whether the whole-number size is exactly so many steps of the ratio in
// both directions.
bool hasExactAspectRatio(const QRectF& rect, int widthSide, int heightSide);

// The rectangle of the ratio that grows from the anchor towards the mouse in
// whole steps of the ratio; the direction in which the drag went relatively
// further decides the size, so the other side may reach beyond the mouse.
QRectF aspectFitRect(int widthSide, int heightSide, const QPointF& mouse, const QPointF& anchor);

// One drag of a knob: the anchor stays, the mouse pulls the opposite corner.
struct ResizeStep {
    QRectF rect;
    // Where the drag counts from next: the moving corner of an accepted
    // ratio rectangle, else the origin as it was.
    QPointF origin;
    // The diagnostic lines the step prints.
    QStringList diagnostics;
};

// The rectangle a knob drag asks for. Free (no ratio): spanned by anchor and
// mouse. With a ratio: the ratio rectangle when it keeps its anchor corner,
// has the exact ratio and lies on the screen; else the rectangle of the last
// accepted step, spanned by anchor and origin.
ResizeStep resize(const QPointF& anchor, const QPointF& origin, const QPointF& mouse,
                  const std::optional<AspectRatio>& lockedRatio,
                  const std::function<bool(const QRectF&)>& isInsideScreen);

} // namespace SelectionGeometry

} // namespace orvel
