/*
 * Scales distances from the screen's corner, not coordinates themselves, so the corner keeps its
 * numbers.
 */
#include "Platform/display/ScreenScaling.h"

#include <QScreen>

namespace orvel {

namespace {

int nativeLine(qreal logical, int origin, qreal ratio)
{
    return origin + qRound((logical - origin) * ratio);
}

} // namespace

ScreenScaling ScreenScaling::of(const QScreen& screen)
{
    return {screen.geometry().topLeft(), screen.devicePixelRatio()};
}

QRect ScreenScaling::toNative(const QRectF& logical) const
{
    const int left = nativeLine(logical.left(), origin.x(), ratio);
    const int top = nativeLine(logical.top(), origin.y(), ratio);
    // The size is the difference of rounded edges. At ratio 1.5 from origin 0, logical 1 to 2
    // becomes 2 to 3 and its neighbour 2 to 3 becomes 3 to 5; rounding the widths instead would
    // make them overlap.
    return QRect(left, top, nativeLine(logical.right(), origin.x(), ratio) - left,
                 nativeLine(logical.bottom(), origin.y(), ratio) - top);
}

QRectF ScreenScaling::toLogical(const QRect& native) const
{
    return QRectF(QPointF(origin) + QPointF(native.topLeft() - origin) / ratio, QSizeF(native.size()) / ratio);
}

} // namespace orvel
