/*
 * Sets and clears the part of an X window that takes the mouse. A region becomes a list of
 * device-pixel rectangles that replaces the earlier input shape as a whole; a reset removes the
 * shape. Each call flushes its request at once.
 */
#include "Platform/windows/X11WindowInputShape.h"

#include <QRegion>
#include <QWindow>

#include <xcb/shape.h>

#include <vector>

namespace orvel {

namespace {

xcb_window_t nativeWindow(QWindow& window)
{
    return static_cast<xcb_window_t>(window.winId());
}

} // namespace

X11WindowInputShape::X11WindowInputShape(xcb_connection_t* connection)
    : m_connection(connection)
{
}

void X11WindowInputShape::setInputRegion(QWindow& window, const QRegion& region)
{
    // The server counts device pixels.
    const qreal ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        // Rounds outwards: at ratio 1.25, x 10 and width 10 become pixels 12 to 24. Neighbours may
        // then overlap, which the unsorted ordering below allows.
        const QRect native(QPoint(qFloor(rect.x() * ratio), qFloor(rect.y() * ratio)),
                           QPoint(qCeil((rect.right() + 1) * ratio) - 1, qCeil((rect.bottom() + 1) * ratio) - 1));
        rectangles.push_back({static_cast<int16_t>(native.x()), static_cast<int16_t>(native.y()),
                              static_cast<uint16_t>(native.width()), static_cast<uint16_t>(native.height())});
    }
    // An empty region sends no rectangles, which leaves an empty shape.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         nativeWindow(window), 0, 0, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(m_connection);
}

void X11WindowInputShape::resetInputRegion(QWindow& window)
{
    // No mask: the input shape is the window's bounds again.
    xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, nativeWindow(window), 0, 0, XCB_NONE);
    xcb_flush(m_connection);
}

} // namespace orvel
