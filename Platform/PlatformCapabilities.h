#pragma once

#include <QFlags>

namespace orvel {

// What the desktop lets the application do. Each back end declares its own,
// so that the application asks for a capability instead of testing which
// display server it runs on.
enum class PlatformCapability {
    // Reading a given rectangle of the screen.
    areaGrab = 0x01,
    // Reading a whole screen.
    fullScreenGrab = 0x02,
    // Letting the person choose an area or a window before the grab: on X11
    // through the screenshot tools, which are clients of the same server.
    interactiveSelection = 0x04,
    // Listing the other programs' windows with their frames.
    windowList = 0x08,
    // Hot keys that reach the application while another program has the focus.
    globalKeys = 0x10,
    // Seeing the mouse buttons and motion over other programs' windows.
    pointerMonitoring = 0x20,
    // Placing a window over the desktop icons and below the programs' windows.
    desktopLayer = 0x40,
    // Letting the clicks on parts of a window through to the windows below.
    inputPassThrough = 0x80,
};
Q_DECLARE_FLAGS(PlatformCapabilities, PlatformCapability)
Q_DECLARE_OPERATORS_FOR_FLAGS(PlatformCapabilities)

} // namespace orvel
