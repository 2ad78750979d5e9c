#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/windows/WindowManagerHints.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace orvel {

// The Motif hints (functions and decorations) X11 window managers read:
// xfwm4, KWin and Mutter follow them whole; openbox takes resizing and
// maximising away by them but keeps minimising on every normal window by
// its own rule, which only a false window type (a toolbar, gone from the
// taskbars then) would change, so the window stays what it is.
class X11WindowManagerHints final : public WindowManagerHints {
public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::closeButtonOnlyFrames;

    // The connection must be the application's own (the one its windows are
    // made on), so that these hints land after the ones Qt writes.
    explicit X11WindowManagerHints(xcb_connection_t* connection);

    void askForCloseButtonOnly(QWindow& window) override;

private:
    xcb_connection_t* m_connection;
};

} // namespace orvel
