/*
 * Opens a private connection, picks the screen the display name selects and caches atoms. A null
 * m_screen marks a connection that failed from the start.
 */
#include "Platform/display/X11Connection.h"

#include "Platform/display/X11Atoms.h"

namespace orvel {

X11Connection::X11Connection(const QByteArray& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect() returns an object even on failure, but one without a setup to read screens
    // from.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int index = 0; screens.rem > 0 && index < screenNumber; ++index)
        xcb_screen_next(&screens);
    // Fewer screens than the number asks for leaves this null, and isOpen() then says false.
    m_screen = screens.rem > 0 ? screens.data : nullptr;
}

X11Connection::~X11Connection()
{
    // Also the connection of a failed xcb_connect() must be disconnected.
    xcb_disconnect(m_connection);
}

bool X11Connection::isOpen() const
{
    return m_screen && !xcb_connection_has_error(m_connection);
}

xcb_atom_t X11Connection::atom(const QByteArray& name) const
{
    // Held during the round trip too, so a second thread wanting the same name waits and finds it
    // cached.
    std::lock_guard lock(m_atomsMutex);
    if (const auto known = m_atoms.find(name); known != m_atoms.end())
        return known->second;
    if (!isOpen())
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = internAtom(m_connection, name);
    // A failed request is not remembered, so the next call asks again.
    if (atom != XCB_ATOM_NONE)
        m_atoms.emplace(name, atom);
    return atom;
}

} // namespace orvel
