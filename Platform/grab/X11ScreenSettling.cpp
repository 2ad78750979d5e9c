#include "Platform/grab/X11ScreenSettling.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/X11Connection.h"

#include <QtGlobal>

#include <cstdlib>
#include <optional>
#include <poll.h>
#include <set>

namespace orvel {

namespace {

using Clock = std::chrono::steady_clock;

// The window's ancestor that is a child of the root: the window itself, or
// the frame a window manager put around it. None when the window is gone.
std::optional<xcb_window_t> topLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

// The top-level windows of those named that are still on screen, each
// watched from now on for its leaving.
std::set<xcb_window_t> watchMappedTopLevels(xcb_connection_t* connection, const std::vector<WId>& windows)
{
    std::set<xcb_window_t> mapped;
    for (const WId window : windows) {
        const std::optional<xcb_window_t> top = topLevelOf(connection, static_cast<xcb_window_t>(window));
        if (!top)
            continue;
        // Watched before its state is read: a leaving after the answer is told.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, *top, XCB_CW_EVENT_MASK, &mask);
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, *top), nullptr);
        if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED)
            mapped.insert(*top);
        std::free(attributes);
    }
    return mapped;
}

// Reads the connection's events until every window has left (true), or the
// deadline has come.
bool waitUntilLeft(xcb_connection_t* connection, std::set<xcb_window_t> windows, Clock::time_point deadline)
{
    while (!windows.empty()) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (xcb_connection_has_error(connection) || left.count() <= 0)
                return false;
            pollfd readable {xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        switch (event->response_type & ~0x80) {
        case XCB_UNMAP_NOTIFY:
            windows.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            windows.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        std::free(event);
    }
    return true;
}

} // namespace

X11ScreenSettling::X11ScreenSettling(xcb_connection_t* connection)
    : m_connection(connection)
    , m_waits(QStringLiteral("com.orvel.ScreenSettling"), SerialQueue::EndingIdleThread {})
{
}

X11ScreenSettling::~X11ScreenSettling() = default;

void X11ScreenSettling::whenWindowsLeft(const std::vector<WId>& windows, Settled settled)
{
    // Answered once everything the program asked before is carried out.
    const xcb_get_input_focus_cookie_t carriedOut = xcb_get_input_focus(m_connection);
    xcb_flush(m_connection);
    m_waits.async([connection = m_connection, carriedOut, windows, alive = std::weak_ptr<bool>(m_alive),
                   settled = std::move(settled)] {
        std::free(xcb_get_input_focus_reply(connection, carriedOut, nullptr));
        if (!windows.empty()) {
            const X11Connection own;
            if (own.isOpen()) {
                const auto deadline = Clock::now() + longestWaitForTheWindowManager;
                if (!waitUntilLeft(own.get(), watchMappedTopLevels(own.get(), windows), deadline))
                    qWarning("A hidden window's frame stayed on screen; the window manager kept it");
            }
        }
        MainQueue::async([alive, settled] {
            if (!alive.expired())
                settled();
        });
    });
}

} // namespace orvel
