#pragma once

#include <xcb/xcb.h>

#include <QByteArray>

#include <map>
#include <mutex>

namespace orvel {

// A connection of its own to the X server the application shows its windows
// on (the one $DISPLAY names), for work that must not wait on, or disturb, the
// connection Qt reads its events from. Requests of one connection may come
// from several threads; the atom cache is locked.
class X11Connection {
public:
    // displayName: the server to connect to, as $DISPLAY spells it; empty for
    // the one $DISPLAY names.
    explicit X11Connection(const QByteArray& displayName = {});
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // False when no X server answered (no display, or a Wayland session
    // without Xwayland) or the server closed the connection.
    bool isOpen() const;

    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen ? m_screen->root : xcb_window_t{XCB_WINDOW_NONE}; }

    // The atom of the name, asked of the server once; XCB_ATOM_NONE when the
    // connection is closed.
    xcb_atom_t atom(const QByteArray& name) const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    mutable std::mutex m_atomsMutex;
    mutable std::map<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace orvel
