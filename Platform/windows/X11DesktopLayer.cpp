/*
 * Finds the desktop window of an X server, and keeps windows on every virtual desktop or right
 * above a given sibling. The search takes the windows from bottom to top, asks each for its type
 * and keeps the last desktop found. The two changing calls each queue one request and flush it,
 * without waiting for an answer. All requests share the connection given to the constructor, which
 * is neither opened nor closed here.
 */
#include "Platform/windows/X11DesktopLayer.h"

#include "Platform/display/X11Atoms.h"

#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace orvel {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// The values of a property made of 32-bit items (windows, atoms, cardinals).
std::vector<std::uint32_t> readList(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    std::vector<std::uint32_t> values;
    // A property the window does not have comes back with format 0 and leaves the list empty. The
    // length is in bytes: 12 bytes make 3 items.
    if (reply->format == 32) {
        const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_get_property_cookie_t requestList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type)
{
    // The length counts 32-bit units, so at most the first 1024 items come back.
    return xcb_get_property(connection, 0, window, property, type, 0, 1024);
}

xcb_window_t nativeWindow(QWindow& window)
{
    return static_cast<xcb_window_t>(window.winId());
}

} // namespace

X11DesktopLayer::X11DesktopLayer(xcb_connection_t* connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{
}

std::optional<quint32> X11DesktopLayer::findDesktopWindow() const
{
    const xcb_atom_t windowType = internAtom(m_connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = internAtom(m_connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const std::vector<xcb_window_t> windows = stackedWindows();

    // Ask for every window's type first, then read the answers: one round trip.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.push_back(requestList(m_connection, window, windowType, XCB_ATOM_ATOM));

    std::optional<quint32> topmost;
    // A window destroyed since the listing gives no reply, hence no types, and is passed over.
    // With matches at indexes 0 and 2, the one at 2 is returned, as the list runs upwards.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<std::uint32_t> types = readList(m_connection, cookies[i]);
        if (std::find(types.begin(), types.end(), desktopType) != types.end())
            topmost = windows[i];
    }
    return topmost;
}

void X11DesktopLayer::makeSticky(QWindow& window)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, nativeWindow(window),
                        internAtom(m_connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(m_connection);
}

void X11DesktopLayer::stackAbove(QWindow& window, quint32 sibling)
{
    // The server reads the values in the order of the mask's bits: the sibling comes before the
    // stack mode.
    const std::uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_connection, nativeWindow(window), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(m_connection);
}

// The window manager's clients when it publishes them, else the root's children.
std::vector<xcb_window_t> X11DesktopLayer::stackedWindows() const
{
    std::vector<xcb_window_t> clients =
        readList(m_connection, requestList(m_connection, m_root, internAtom(m_connection, "_NET_CLIENT_LIST_STACKING"),
                                           XCB_ATOM_WINDOW));
    // A missing property and an empty one look alike here, and both lead to the root's children,
    // which the server also lists from bottom to top.
    if (!clients.empty())
        return clients;

    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return windows;
}

} // namespace orvel
