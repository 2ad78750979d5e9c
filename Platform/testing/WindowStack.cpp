#include "Platform/testing/WindowStack.h"

#include "Platform/display/X11Atoms.h"
#include "Platform/testing/EventLoop.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orvel::testing {

namespace {

// The application's own connection, so that every request about its windows
// reaches the server in order with Qt's.
xcb_connection_t* applicationConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Whether the server has the window viewable over the rectangle of the screen.
bool isViewableOver(xcb_connection_t* connection, xcb_window_t window, const QRect& rectangle)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, rootOf(connection), 0, 0), nullptr);
    const bool placed = size && place && QRect(place->dst_x, place->dst_y, size->width, size->height) == rectangle;
    std::free(size);
    std::free(place);
    return placed;
}

} // namespace

void markAsDesktopWindow(QWindow& window)
{
    xcb_connection_t* connection = applicationConnection();
    const xcb_atom_t desktopType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &desktopType);
    xcb_flush(connection);
}

QList<quint32> stackingOrder()
{
    xcb_connection_t* connection = applicationConnection();
    const xcb_window_t root = rootOf(connection);
    // The reply comes after the server handled everything sent before the question.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    QList<quint32> order;
    if (!tree)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.append(children[i]);
    std::free(tree);
    return order;
}

bool waitUntilPlaced(const QWindow& window, std::chrono::milliseconds timeout)
{
    xcb_connection_t* connection = applicationConnection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    return processEventsUntil(
        [&] { return isViewableOver(connection, id, QRect(window.mapToGlobal(QPoint(0, 0)), window.size())); }, timeout);
}

} // namespace orvel::testing
