/*
 * Converts between device and logical pixels by first choosing a screen, then applying that
 * screen's origin and ratio; rectangles leave the arithmetic to ScreenScaling.
 */
#include "Platform/display/ScreenCoordinates.h"

#include "Platform/display/ScreenScaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace orvel::ScreenCoordinates {

namespace {

QRect nativeGeometry(const QScreen& screen)
{
    return toNative(screen.geometry(), screen);
}

} // namespace

QScreen* screenAtNative(const QPoint& nativePoint)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (nativeGeometry(*screen).contains(nativePoint))
            return screen;
    }
    // Also reached by points in a gap between screens; null when there is no screen at all, which
    // both toLogical() overloads check for.
    return QGuiApplication::primaryScreen();
}

QPoint toLogical(const QPoint& nativePoint)
{
    const QScreen* screen = screenAtNative(nativePoint);
    if (!screen)
        return nativePoint;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    // Floored, so that a device pixel goes to the logical pixel it lies in: at ratio 1.5, offset 5
    // becomes 3.33, then 3. Left of the origin, -1 gives -1, not 0.
    const QPointF offset = QPointF(nativePoint - origin) / ratio;
    return origin + QPoint(static_cast<int>(std::floor(offset.x())), static_cast<int>(std::floor(offset.y())));
}

QRectF toLogical(const QRect& nativeRect)
{
    const QScreen* screen = screenAtNative(nativeRect.topLeft());
    if (!screen)
        return nativeRect;
    return ScreenScaling::of(*screen).toLogical(nativeRect);
}

QRect toNative(const QRectF& logicalRect, const QScreen& screen)
{
    return ScreenScaling::of(screen).toNative(logicalRect);
}

} // namespace orvel::ScreenCoordinates
