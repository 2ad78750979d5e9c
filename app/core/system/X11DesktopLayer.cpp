/*
 * Finds the desktop window and places other windows relative to it, by talking to the X server
 * over the connection Qt already holds. Each public method fetches that connection first and gives
 * up when there is none. The search reads the stacking order, asks for the windows' types and
 * keeps the highest match; the two requests about a widget are sent without waiting for an answer.
 */
#include "app/core/system/X11DesktopLayer.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvel {

namespace {

xcb_connection_t* connection()
{
    // Null before the application object exists or when Qt runs on another platform. The
    // connection stays Qt's and must not be closed here.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* xcb)
{
    return xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
}

xcb_atom_t atom(xcb_connection_t* xcb, const char* name)
{
    // The 0 asks the server to create the atom when it does not exist yet, so XCB_ATOM_NONE comes
    // back only when the request fails.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

// The values of a property made of 32-bit items (windows, atoms, cardinals).
std::vector<uint32_t> readList(xcb_connection_t* xcb, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(xcb, cookie, nullptr);
    if (!reply)
        return {};
    std::vector<uint32_t> values;
    // A window without the property gives format 0, and so an empty list.
    if (reply->format == 32) {
        const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes make 3 values. They are copied because they lie inside
        // the reply, which is freed below.
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_get_property_cookie_t requestList(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type)
{
    // The limit counts 32-bit units, so at most 1024 items come back.
    return xcb_get_property(xcb, 0, window, property, type, 0, 1024);
}

// The top-level windows from bottom to top: the window manager's clients when
// it publishes them, else the root's children.
std::vector<uint32_t> stackedWindows(xcb_connection_t* xcb, xcb_window_t root)
{
    const xcb_atom_t clientList = atom(xcb, "_NET_CLIENT_LIST_STACKING");
    std::vector<uint32_t> clients = readList(xcb, requestList(xcb, root, clientList, XCB_ATOM_WINDOW));
    if (!clients.empty())
        return clients;

    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb, xcb_query_tree(xcb, root), nullptr);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<uint32_t> windows(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return windows;
}

} // namespace

std::optional<quint32> X11DesktopLayer::findDesktopWindow()
{
    xcb_connection_t* xcb = connection();
    if (!xcb)
        return std::nullopt;
    const xcb_atom_t windowType = atom(xcb, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = atom(xcb, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const std::vector<uint32_t> windows = stackedWindows(xcb, rootWindow(xcb));

    // Ask for every window's type first, then read the answers: one round trip.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (uint32_t window : windows)
        cookies.push_back(requestList(xcb, window, windowType, XCB_ATOM_ATOM));

    std::optional<quint32> topmost;
    // Each answer belongs to the window at the same index. The list runs from bottom to top, so
    // the loop goes on after a match and the last one wins: with matches at 0 and 2, windows[2] is
    // returned.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<uint32_t> types = readList(xcb, cookies[i]);
        if (std::find(types.begin(), types.end(), desktopType) != types.end())
            topmost = windows[i];
    }
    return topmost;
}

void X11DesktopLayer::makeSticky(QWidget* window)
{
    xcb_connection_t* xcb = connection();
    if (!xcb)
        return;
    // EWMH reserves this value for a window shown on all desktops.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom(xcb, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // xcb buffers requests, and nothing here waits for a reply that would send them.
    xcb_flush(xcb);
}

void X11DesktopLayer::stackAbove(QWidget* window, quint32 sibling)
{
    xcb_connection_t* xcb = connection();
    if (!xcb)
        return;
    // The values must follow the order of the mask bits, lowest first: sibling, then stack mode.
    const uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(xcb, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(xcb);
}

} // namespace orvel
