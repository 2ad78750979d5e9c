/*
 * Asks the X server about windows over the application's own connection, and waits for a window's
 * placement or for the window manager. The questions block for their replies, so an answer
 * reflects the requests sent before it. Lookups start at the root window and follow its children,
 * while the two waits repeat a question as the event loop runs.
 */
#include "Platform/testing/WindowStack.h"

#include "Platform/display/X11Atoms.h"
#include "Platform/testing/EventLoop.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace orvel::testing {

namespace {

// The application's own connection, so that every request about its windows
// reaches the server in order with Qt's.
xcb_connection_t* applicationConnection()
{
    // Needs Qt's xcb platform plugin: on others nativeInterface() returns null.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    // The iterator starts at the first screen, and only that one is used.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Where the server shows the window on the screen, while it has it viewable.
std::optional<QRect> viewableFrame(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // Viewable means mapped with all ancestors mapped too, so a mapped window inside an unmapped
    // frame counts as not shown.
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return std::nullopt;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // The geometry's position is relative to the parent, which may be a window manager's frame, so
    // the window's own origin is translated to the root instead: a window at (4, 24) in a frame at
    // (100, 50) gives (104, 74), without borders.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, rootOf(connection), 0, 0), nullptr);
    std::optional<QRect> frame;
    // Either reply is null if the window goes away between the questions; the result is then
    // empty.
    if (size && place)
        frame = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(size);
    std::free(place);
    return frame;
}

// The window's WM_CLASS: its instance name and class name, each ended by a null byte.
QByteArray windowClass(xcb_connection_t* connection, xcb_window_t window)
{
    // The length counts units of four bytes, so up to 1024 bytes are read. A missing property, or
    // one of another type, gives an empty value.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
    QByteArray value;
    if (property)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                           xcb_get_property_value_length(property));
    std::free(property);
    return value;
}

QList<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(tree);
    // The ids lie inside the reply, so they are copied before it is freed.
    const QList<xcb_window_t> children(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
}

} // namespace

std::optional<QRect> viewableFrameOf(quint32 window)
{
    return viewableFrame(applicationConnection(), window);
}

void markAsDesktopWindow(QWindow& window)
{
    xcb_connection_t* connection = applicationConnection();
    const xcb_atom_t desktopType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    // winId() creates the native window if there is none yet, so the type can be set before the
    // first show.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &desktopType);
    xcb_flush(connection);
}

QList<quint32> stackingOrder()
{
    xcb_connection_t* connection = applicationConnection();
    // The reply comes after the server handled everything sent before the question.
    const QList<xcb_window_t> children = childrenOf(connection, rootOf(connection));
    return QList<quint32>(children.begin(), children.end());
}

std::optional<QRect> frameOfWindowOfClass(const QByteArray& instanceName, const QByteArray& className)
{
    xcb_connection_t* connection = applicationConnection();
    // The null bytes take part in the comparison, so both names must match whole: "panel" and
    // "trayer" make 13 bytes.
    const QByteArray wanted = instanceName + '\0' + className + '\0';
    // Through the whole tree: a window manager may have put the window in a frame.
    QList<xcb_window_t> windows = childrenOf(connection, rootOf(connection));
    // Children join the back of the queue, so windows nearer the root come first. A match that is
    // not viewable does not end the search, and its children are still looked through.
    while (!windows.isEmpty()) {
        const xcb_window_t window = windows.takeFirst();
        if (windowClass(connection, window) == wanted) {
            if (const std::optional<QRect> frame = viewableFrame(connection, window))
                return frame;
        }
        windows.append(childrenOf(connection, window));
    }
    return std::nullopt;
}

bool waitUntilPlaced(const QWindow& window, std::chrono::milliseconds timeout)
{
    xcb_connection_t* connection = applicationConnection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // An empty frame equals no rectangle, so the wait goes on while the window is not viewable.
    // Qt's side is worked out again at each look, as it may change while events are processed.
    return processEventsUntil(
        [&] { return viewableFrame(connection, id) == QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); },
        timeout);
}

bool waitForWindowManager(std::chrono::milliseconds timeout)
{
    // A window manager answers a request for the frame it would give a
    // window by writing the frame's extents on it, in the order it reads
    // its requests and events.
    xcb_connection_t* connection = applicationConnection();
    const xcb_window_t root = rootOf(connection);
    const xcb_window_t probe = xcb_generate_id(connection);
    // Never mapped: it only gives the window manager a place to write its answer.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with the substructure masks, the message reaches the window manager, which
    // selects those events there.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    const bool answered = processEventsUntil(
        [&] {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
            // A property not yet written comes back with type none, so the type alone decides, and
            // extents of four zeros count as an answer too.
            const bool written = property && property->type == XCB_ATOM_CARDINAL;
            std::free(property);
            return written;
        },
        timeout);
    // Done with or without an answer, and flushed because no question follows that would send it.
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    return answered;
}

} // namespace orvel::testing
