#include "Platform/input/X11KeyboardFocus.h"

#include "Platform/display/X11Atoms.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orvel {

namespace {

struct FreeFocusReply {
    void operator()(void* reply) const { std::free(reply); }
};
template<class Reply>
using FocusReply = std::unique_ptr<Reply, FreeFocusReply>;

// Where the window manager is asked to activate a window on a user's
// behalf, as a pager or task bar does: no focus-stealing rule holds it back.
constexpr std::uint32_t activationByPager = 2;

QWindow* windowOfThisProgram(xcb_window_t window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    const auto own = std::find_if(windows.begin(), windows.end(), [window](const QWindow* own) {
        return own->handle() && static_cast<xcb_window_t>(own->winId()) == window;
    });
    return own != windows.end() ? *own : nullptr;
}

bool isWindowOfThisProgram(xcb_window_t window)
{
    return windowOfThisProgram(window) != nullptr;
}

} // namespace

X11KeyboardFocus::X11KeyboardFocus(xcb_connection_t* connection) : m_connection(connection)
{
    if (const xcb_setup_t* setup = xcb_get_setup(connection)) {
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (screens.rem > 0)
            m_root = screens.data->root;
    }
}

std::optional<quint32> X11KeyboardFocus::otherProgramsWindow() const
{
    assertMainThread("X11KeyboardFocus::otherProgramsWindow");
    const FocusReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == m_root)
        return std::nullopt;
    const std::vector<xcb_window_t> windows = ancestry(focus->focus);
    if (windows.empty() || std::any_of(windows.begin(), windows.end(), isWindowOfThisProgram))
        return std::nullopt;
    // The client window that the window manager manages, inside its frame;
    // without a window manager the top-level window itself. Under one, a
    // window it does not manage is none of a program's: its own, which it
    // gives the keyboard while no window has it.
    const xcb_atom_t wmState = internAtom(m_connection, "WM_STATE", true);
    const auto client = std::find_if(windows.begin(), windows.end(), [&](xcb_window_t window) {
        return wmState != XCB_ATOM_NONE && hasProperty(window, wmState);
    });
    if (client != windows.end())
        return *client;
    if (windowManagerWindow())
        return std::nullopt;
    return windows.back();
}

bool X11KeyboardFocus::giveTo(quint32 window)
{
    assertMainThread("X11KeyboardFocus::giveTo");
    if (!isViewable(window))
        return false;
    if (windowManagerWindow()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = internAtom(m_connection, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = activationByPager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(m_connection);
    return true;
}

std::vector<xcb_window_t> X11KeyboardFocus::ancestry(xcb_window_t window) const
{
    std::vector<xcb_window_t> windows;
    while (window != XCB_WINDOW_NONE && window != m_root) {
        windows.push_back(window);
        const FocusReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return {};
        window = tree->parent;
    }
    return windows;
}

bool X11KeyboardFocus::hasProperty(xcb_window_t window, xcb_atom_t property) const
{
    const FocusReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

void X11KeyboardFocus::giveToNoWindow()
{
    assertMainThread("X11KeyboardFocus::giveToNoWindow");
    // A window manager hands the keyboard that goes to no window, or to the
    // root, to a window of its choice at once, this program's perhaps. It
    // keeps it on a window of its own while no window has it: its check
    // window, where it is left alone. Without one, the root's keys still
    // reach the desktop-wide grabs, where no focus at all would not.
    const std::optional<xcb_window_t> managers = windowManagerWindow();
    const xcb_window_t target = managers && isViewable(*managers) ? *managers : XCB_INPUT_FOCUS_POINTER_ROOT;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

void X11KeyboardFocus::tellWhenGivenToThisProgram(std::function<void(QWindow&)> given)
{
    assertMainThread("X11KeyboardFocus::tellWhenGivenToThisProgram");
    m_given = std::move(given);
    // Installed again, the filter is still called once.
    if (m_given)
        QCoreApplication::instance()->installNativeEventFilter(this);
    else
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11KeyboardFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_given || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_FOCUS_IN)
        return false;
    const auto* focusIn = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // The pointer's being over a window while the keyboard goes to whatever
    // window is under it gives that window nothing for good; a grab of the
    // keyboard lends it to the grabbing window only while it lasts.
    if (focusIn->detail == XCB_NOTIFY_DETAIL_POINTER || focusIn->mode == XCB_NOTIFY_MODE_GRAB)
        return false;
    if (QWindow* window = windowOfThisProgram(focusIn->event)) {
        // After Qt has heard of it itself, outside its reading of events;
        // not once nothing more is to be told.
        QTimer::singleShot(0, &m_laterTurns, [this, window = QPointer(window)] {
            if (window && m_given)
                m_given(*window);
        });
    }
    return false;
}

std::optional<xcb_window_t> X11KeyboardFocus::windowManagerWindow() const
{
    // A window manager that went away may leave its check window's name on
    // the root; the check window then is gone or no longer names itself.
    const xcb_atom_t check = internAtom(m_connection, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return std::nullopt;
    const auto checkWindowOf = [&](xcb_window_t window) -> std::optional<xcb_window_t> {
        const FocusReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const std::optional<xcb_window_t> named = checkWindowOf(m_root);
    if (!named || checkWindowOf(*named) != named)
        return std::nullopt;
    return named;
}

bool X11KeyboardFocus::isViewable(xcb_window_t window) const
{
    const FocusReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace orvel
