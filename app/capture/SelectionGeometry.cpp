/*
 * Works out rectangles and corners for dragging the selection's knobs, without any state of its
 * own. The centre is resize, which spans a free rectangle between anchor and mouse, or has
 * aspectFitRect build one of the locked ratio and then checks it by corner, ratio and screen. The
 * caller carries the drag from one step to the next by passing the returned origin back in. Ratios
 * are handled in whole numbers, so fractions of a size are cut off before they are compared.
 */
#include "app/capture/SelectionGeometry.h"

#include <QStringList>

#include <cmath>
#include <numeric>

namespace orvel {

QString toString(CornerPosition position)
{
    switch (position) {
    case CornerPosition::bottomLeft:
        return QStringLiteral("bottomLeft");
    case CornerPosition::topLeft:
        return QStringLiteral("topLeft");
    case CornerPosition::bottomRight:
        return QStringLiteral("bottomRight");
    case CornerPosition::topRight:
        return QStringLiteral("topRight");
    case CornerPosition::none:
        break;
    }
    return QStringLiteral("none");
}

// Reduces the truncated sides by their greatest common divisor: 1920.7 by 1080.2 becomes 1920 by
// 1080, the divisor is 120 and the ratio 16:9. An odd size hardly reduces: 1919 by 1080 stays
// 1919:1080.
std::optional<AspectRatio> AspectRatioCalculator::aspectRatio(qreal width, qreal height)
{
    const int wholeWidth = static_cast<int>(width);
    const int wholeHeight = static_cast<int>(height);
    if (wholeWidth == 0 || wholeHeight == 0)
        return std::nullopt;
    const int divisor = std::gcd(wholeWidth, wholeHeight);
    return AspectRatio{wholeWidth / divisor, wholeHeight / divisor};
}

namespace SelectionGeometry {

std::array<QPointF, 4> cornerPoints(const QRectF& rect)
{
    return {rect.bottomLeft(), rect.bottomRight(), rect.topRight(), rect.topLeft()};
}

// In a 100 by 50 rectangle at (0, 0), the point (10, 40) lies at the bottom left and gives the top
// right corner, (100, 0). The exact centre gives the bottom left, (0, 50).
QPointF oppositeCorner(const QPointF& point, const QRectF& rect)
{
    const bool left = point.x() < rect.left() + rect.width() / 2;
    const bool bottom = point.y() > rect.top() + rect.height() / 2;
    if (left)
        return bottom ? rect.topRight() : rect.bottomRight();
    return bottom ? rect.topLeft() : rect.bottomLeft();
}

CornerPosition cornerPosition(const QRectF& rect, const QPointF& point)
{
    for (const CornerPosition position : {CornerPosition::bottomLeft, CornerPosition::topLeft,
                                          CornerPosition::bottomRight, CornerPosition::topRight}) {
        if (cornerPoint(rect, position) == point)
            return position;
    }
    return CornerPosition::none;
}

QPointF cornerPoint(const QRectF& rect, CornerPosition position)
{
    switch (position) {
    case CornerPosition::bottomLeft:
        return rect.bottomLeft();
    case CornerPosition::topLeft:
        return rect.topLeft();
    case CornerPosition::bottomRight:
        return rect.bottomRight();
    case CornerPosition::topRight:
        return rect.topRight();
    case CornerPosition::none:
        break;
    }
    return {};
}

QRectF spanning(const QPointF& first, const QPointF& second)
{
    return QRectF(qMin(first.x(), second.x()), qMin(first.y(), second.y()), qAbs(second.x() - first.x()),
                  qAbs(second.y() - first.y()));
}

// Rounds the edges and not the size, so the width follows from them. At a ratio of 1.5, a left
// edge of 10.3 becomes device pixel 15, or 10, and a right edge of 20.9 becomes pixel 31, or about
// 20.67: 16 device pixels wide. The ratio must not be 0.
QRectF snappedToPixels(const QRectF& rect, qreal devicePixelRatio)
{
    const auto snapped = [devicePixelRatio](qreal value) { return std::round(value * devicePixelRatio) / devicePixelRatio; };
    return QRectF(QPointF(snapped(rect.left()), snapped(rect.top())),
                  QPointF(snapped(rect.right()), snapped(rect.bottom())));
}

// Both sides of the ratio must be non-zero, as they divide. For 16:9, 1600 by 900 passes with 100
// steps each way, 160 by 180 fails with 10 against 20, and an empty 0 by 0 passes.
bool hasExactAspectRatio(const QRectF& rect, int widthSide, int heightSide)
{
    const int width = static_cast<int>(rect.width());
    const int height = static_cast<int>(rect.height());
    if (width % widthSide != 0 || height % heightSide != 0)
        return false;
    return width / widthSide == height / heightSide;
}

QRectF aspectFitRect(int widthSide, int heightSide, const QPointF& mouse, const QPointF& anchor)
{
    const qreal dx = qAbs(anchor.x() - mouse.x());
    const qreal dy = qAbs(anchor.y() - mouse.y());
    int width = 0;
    int height = 0;
    // Cross-multiplied to compare dx / widthSide with dy / heightSide without dividing. For 16:9
    // with dx 100 and dy 30, 900 >= 480, so the width leads: 6 steps make 96 by 54, beyond the
    // mouse's 30. A leading distance of less than one step gives an empty rectangle.
    if (dx * heightSide >= dy * widthSide) {
        width = widthSide * (static_cast<int>(dx) / widthSide);
        height = heightSide * width / widthSide;
    } else {
        height = heightSide * (static_cast<int>(dy) / heightSide);
        width = widthSide * height / heightSide;
    }
    // Grows from the anchor towards the mouse, so the anchor remains a corner of the result.
    const qreal x = mouse.x() < anchor.x() ? anchor.x() - width : anchor.x();
    const qreal y = mouse.y() < anchor.y() ? anchor.y() - height : anchor.y();
    return QRectF(x, y, width, height);
}

ResizeStep resize(const QPointF& anchor, const QPointF& origin, const QPointF& mouse,
                  const std::optional<AspectRatio>& lockedRatio,
                  const std::function<bool(const QRectF&)>& isInsideScreen)
{
    // The last accepted rectangle, to fall back on when a ratio step is refused.
    const QRectF previous = spanning(anchor, origin);
    const CornerPosition anchorCorner = cornerPosition(previous, anchor);
    const CornerPosition movingCorner = cornerPosition(previous, origin);
    const QRectF candidate = lockedRatio
        ? aspectFitRect(lockedRatio->widthSide, lockedRatio->heightSide, mouse, anchor)
        : spanning(anchor, mouse);
    const CornerPosition newAnchorCorner = cornerPosition(candidate, anchor);

    ResizeStep step{candidate, origin,
                    {QStringLiteral("Dest corner position = ") + toString(anchorCorner),
                     QStringLiteral("Updated Dest corner position = ") + toString(newAnchorCorner)}};
    // A free drag keeps the origin and never calls isInsideScreen.
    if (!lockedRatio)
        return step;
    // With the anchor at (0, 0), the origin at (160, 90) and 16:9, a mouse at (-100, 30) turns the
    // anchor from top left into top right, so the previous rectangle stays.
    if (newAnchorCorner != anchorCorner) {
        // The drag crossed the anchor's row or column.
        step.diagnostics.append(QStringLiteral("Use origin rect"));
        step.rect = previous;
        return step;
    }
    if (hasExactAspectRatio(candidate, lockedRatio->widthSide, lockedRatio->heightSide) && isInsideScreen(candidate)) {
        // The origin moves to the same named corner of the new rectangle, so the next step's
        // previous rectangle is this one. A mouse at (100, 30) in the case above gives 96 by 54
        // and the origin (96, 54).
        step.origin = cornerPoint(candidate, movingCorner);
        step.diagnostics.append(QStringLiteral("Use adjusted rect"));
        return step;
    }
    step.rect = previous;
    return step;
}

} // namespace SelectionGeometry

} // namespace orvel
