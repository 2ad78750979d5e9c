#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/windows/WindowManagerHints.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace orvel {

// The hints X11 window managers read: the Motif hints (functions and
// decorations), which xfwm4, KWin and Mutter follow, and the EWMH window
// type, by which alone openbox takes buttons away.
class X11WindowManagerHints final : public WindowManagerHints {
public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::closeButtonOnlyFrames;

    // The connection must be the application's own (the one its windows are
    // made on), so that these hints land after the ones Qt writes.
    explicit X11WindowManagerHints(xcb_connection_t* connection);

    void askForCloseButtonOnly(QWindow& window) override;

    // The running window manager's name, as it gives it on its supporting
    // window; empty without an EWMH window manager.
    QByteArray windowManagerName() const;

private:
    xcb_atom_t atom(const QByteArray& name) const;
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace orvel
