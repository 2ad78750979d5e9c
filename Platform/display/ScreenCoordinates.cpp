#include "Platform/display/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace orvel::ScreenCoordinates {

namespace {

QRect nativeGeometry(const QScreen& screen)
{
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return QRect(logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

} // namespace

QScreen* screenAtNative(const QPoint& nativePoint)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (nativeGeometry(*screen).contains(nativePoint))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QPoint toLogical(const QPoint& nativePoint)
{
    const QScreen* screen = screenAtNative(nativePoint);
    if (!screen)
        return nativePoint;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPointF offset = QPointF(nativePoint - origin) / ratio;
    return origin + QPoint(static_cast<int>(std::floor(offset.x())), static_cast<int>(std::floor(offset.y())));
}

QRect toLogical(const QRect& nativeRect)
{
    const QScreen* screen = screenAtNative(nativeRect.topLeft());
    if (!screen)
        return nativeRect;
    const qreal ratio = screen->devicePixelRatio();
    const QPoint topLeft = toLogical(nativeRect.topLeft());
    const QSize size(static_cast<int>(std::ceil(nativeRect.width() / ratio)),
                     static_cast<int>(std::ceil(nativeRect.height() / ratio)));
    return QRect(topLeft, size);
}

QRect toNative(const QRect& logicalRect, const QScreen& screen)
{
    const QPoint origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    const QPoint topLeft = origin + QPoint(qRound((logicalRect.x() - origin.x()) * ratio),
                                           qRound((logicalRect.y() - origin.y()) * ratio));
    return QRect(topLeft, QSize(qRound(logicalRect.width() * ratio), qRound(logicalRect.height() * ratio)));
}

} // namespace orvel::ScreenCoordinates
