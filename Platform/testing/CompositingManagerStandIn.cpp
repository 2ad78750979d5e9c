/*
 * Claims the compositing manager selection of the default X screen over a private connection and
 * can ask the server who holds it. The constructor connects, makes the selection's atom, creates a
 * window and names it owner. When a step fails it returns early, leaving the selection unset,
 * which ownsTheSelection() reports as false. Closing the connection destroys the window, and the
 * server then frees the selection.
 */
#include "Platform/testing/CompositingManagerStandIn.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace orvel::testing {

struct CompositingManagerStandIn::Connection {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    xcb_window_t owner = XCB_WINDOW_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;

    // xcb_connect() returns an object even when connecting failed, and that too has to be handed
    // to xcb_disconnect().
    ~Connection() { xcb_disconnect(connection); }
};

CompositingManagerStandIn::CompositingManagerStandIn() : m_x(std::make_unique<Connection>())
{
    xcb_connection_t* connection = m_x->connection;
    if (xcb_connection_has_error(connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Stops at the last screen at the latest, so that screens.data stays valid for the root window
    // below.
    for (int skipped = 0; skipped < m_x->screenNumber && screens.rem > 1; ++skipped)
        xcb_screen_next(&screens);
    const std::string name = "_NET_WM_CM_S" + std::to_string(m_x->screenNumber);
    // With false for only_if_exists the server creates the atom if nobody has used the name yet.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom)
        return;
    m_x->selection = atom->atom;
    std::free(atom);
    m_x->owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_x->owner, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, m_x->owner, m_x->selection, XCB_CURRENT_TIME);
    // Owned once the server has handled the request, before anyone asks.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

CompositingManagerStandIn::~CompositingManagerStandIn() = default;

bool CompositingManagerStandIn::ownsTheSelection() const
{
    if (m_x->selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        m_x->connection, xcb_get_selection_owner(m_x->connection, m_x->selection), nullptr);
    const bool owns = reply && reply->owner == m_x->owner;
    std::free(reply);
    return owns;
}

} // namespace orvel::testing
