#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/display/X11Connection.h"
#include "Platform/windows/WindowList.h"

#include <xcb/xcb_ewmh.h>

#include <optional>

namespace orvel {

// The window manager's client list (_NET_CLIENT_LIST_STACKING, kept back to
// front) with each client's frame extents; without a window manager, the
// root window's mapped children, which are then the top-level windows
// themselves. Reads through a connection of its own.
class X11WindowList final : public WindowList {
public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::windowList;

    X11WindowList();
    ~X11WindowList() override;

    std::vector<DesktopWindow> onScreenWindows() const override;

private:
    struct Candidate;

    // Back to front; none without a running window manager.
    std::optional<std::vector<xcb_window_t>> managedClients() const;
    std::vector<xcb_window_t> rootChildren() const;
    std::vector<Candidate> describe(const std::vector<xcb_window_t>& windows) const;
    std::optional<std::uint32_t> currentDesktop() const;
    bool isShown(const Candidate& candidate, std::optional<std::uint32_t> desktop) const;
    DesktopWindow::Level level(const Candidate& candidate) const;

    X11Connection m_connection;
    mutable xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
};

} // namespace orvel
