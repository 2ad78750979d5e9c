/*
 * Opens an X connection separate from Qt's, draws a two-coloured pixmap and makes it the
 * background of a new window, which the server then repaints without this program. The constructor
 * queues its drawing and window requests and waits for one reply at the end; the destructor closes
 * the connection, and the server destroys the window with it.
 */
#include "Platform/testing/ServerPaintedWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <tuple>

namespace orvel::testing {

namespace {

// The pixel of the colour on a 24-bit true-colour screen, as Xvfb's.
std::uint32_t pixelOf(const QColor& colour)
{
    // Red 255, green 128, blue 0 gives 0xff8000.
    return (std::uint32_t(colour.red()) << 16) | (std::uint32_t(colour.green()) << 8) | std::uint32_t(colour.blue());
}

} // namespace

struct ServerPaintedWindow::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
};

ServerPaintedWindow::ServerPaintedWindow(const QRect& frame, const QColor& left, const QColor& right)
    : m_connection(std::make_unique<Connection>())
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    m_connection->connection = connection;
    // xcb_connect() returns an object even on failure, so it is kept for the destructor to
    // release; the window stays XCB_WINDOW_NONE, which isShown() reports as false.
    if (xcb_connection_has_error(connection))
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto width = static_cast<std::uint16_t>(frame.width());
    const auto height = static_cast<std::uint16_t>(frame.height());

    const xcb_pixmap_t picture = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, picture, screen->root, width, height);
    const xcb_gcontext_t pen = xcb_generate_id(connection);
    xcb_create_gc(connection, pen, picture, 0, nullptr);
    // The right half takes the spare column of an odd width: 101 splits into 50 and 51, so no
    // column stays unpainted.
    const std::uint16_t half = width / 2;
    for (const auto& [x, w, colour] : {std::tuple{std::uint16_t(0), half, left},
                                       std::tuple{half, std::uint16_t(width - half), right}}) {
        const std::uint32_t foreground = pixelOf(colour);
        xcb_change_gc(connection, pen, XCB_GC_FOREGROUND, &foreground);
        const xcb_rectangle_t part {static_cast<std::int16_t>(x), 0, w, height};
        xcb_poly_fill_rectangle(connection, picture, pen, 1, &part);
    }
    xcb_free_gc(connection, pen);

    m_connection->window = xcb_generate_id(connection);
    // The values follow the order of their mask bits: the background pixmap, then
    // override-redirect, whose 1 keeps a window manager from placing or framing the window.
    const std::uint32_t values[] = {picture, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_connection->window, screen->root,
                      static_cast<std::int16_t>(frame.x()), static_cast<std::int16_t>(frame.y()), width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // The server keeps the pixmap while the window's background uses it, so the client's id can go
    // now.
    xcb_free_pixmap(connection, picture);
    xcb_map_window(connection, m_connection->window);
    // Once the server answers, the window is on screen, painted.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

ServerPaintedWindow::~ServerPaintedWindow()
{
    if (m_connection->connection)
        xcb_disconnect(m_connection->connection);
}

bool ServerPaintedWindow::isShown() const
{
    return m_connection->window != XCB_WINDOW_NONE && !xcb_connection_has_error(m_connection->connection);
}

} // namespace orvel::testing
