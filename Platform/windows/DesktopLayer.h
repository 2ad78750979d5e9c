#pragma once

#include <QtGlobal>

#include <optional>

class QWindow;

namespace orvel {

// The layer between the desktop window (the one a file manager draws the
// desktop icons in) and the normal windows, where a window can lie over the
// icons without covering any program. PlatformLoader makes the one of the
// display server. Main thread: the requests go out on the application's own
// connection, in order with the windows' own.
class DesktopLayer {
public:
    virtual ~DesktopLayer() = default;

    // The topmost desktop window, or none. With a window manager its client
    // list is searched; without one, the top-level windows.
    virtual std::optional<quint32> findDesktopWindow() const = 0;

    // Asks that the window appear on every virtual desktop.
    virtual void makeSticky(QWindow& window) = 0;

    // Stacks the window directly above the sibling, a desktop window. A window
    // manager may redirect the request and decide itself.
    virtual void stackAbove(QWindow& window, quint32 sibling) = 0;
};

} // namespace orvel
