#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/windows/DesktopLayer.h"

#include <xcb/xcb.h>

#include <vector>

namespace orvel {

// The desktop layer of an X server, as the window manager's EWMH hints
// describe it: the desktop window is a window of type
// _NET_WM_WINDOW_TYPE_DESKTOP, and a window on every virtual desktop has
// _NET_WM_DESKTOP 0xFFFFFFFF.
class X11DesktopLayer final : public DesktopLayer {
public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::desktopLayer;

    // The connection must be the application's own (the one its windows are
    // made on), so that the requests about a window follow its creation.
    explicit X11DesktopLayer(xcb_connection_t* connection);

    std::optional<quint32> findDesktopWindow() const override;
    void makeSticky(QWindow& window) override;
    void stackAbove(QWindow& window, quint32 sibling) override;

private:
    // The top-level windows from bottom to top.
    std::vector<xcb_window_t> stackedWindows() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace orvel
