/*
 * Finds a window's frame margins, real or assumed, and takes them off its screen's available area.
 */
#include "app/controls/WindowFrameRoom.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace orvel {

QMargins WindowFrameRoom::frameMargins(const QWidget& window)
{
    const QMargins framed = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    return framed.isNull()
        ? QMargins(assumedBorderWidth, assumedTitleBarHeight, assumedBorderWidth, assumedBorderWidth)
        : framed;
}

QRect WindowFrameRoom::contentRoom(const QWidget& window)
{
    // An available area of 1920 by 1080 at (0, 0) with the assumed frame leaves 1900 by 1030 at
    // (10, 40).
    return window.screen()->availableGeometry() - frameMargins(window);
}

} // namespace orvel
