#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

class QScreen;

namespace orvel::ScreenCoordinates {

// The display server counts device pixels; Qt counts logical pixels, which are
// device pixels divided by each screen's device pixel ratio. A screen's top
// left corner has the same numbers in both. Main thread (reads the screens).

// The screen whose device pixels hold the point, else the primary screen.
QScreen* screenAtNative(const QPoint& nativePoint);

QPoint toLogical(const QPoint& nativePoint);
// By the screen of its top left corner, fractions kept (ScreenScaling).
QRectF toLogical(const QRect& nativeRect);
// The device pixels of a rectangle of the screen (ScreenScaling).
QRect toNative(const QRectF& logicalRect, const QScreen& screen);

} // namespace orvel::ScreenCoordinates
