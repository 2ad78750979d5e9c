#pragma once

class QWindow;

namespace orvel {

// What a window asks of the window manager beyond the hints Qt gives every
// window of its kind. PlatformLoader makes the one of the display server.
// Main thread: the requests go out on the application's own connection, in
// order with the windows' own.
class WindowManagerHints {
public:
    virtual ~WindowManagerHints() = default;

    // A window that keeps its size gets a title bar with a close button, and
    // nothing to minimise, maximise or resize it with. Asked before each
    // showing of the window: window managers read some of it only then.
    virtual void askForCloseButtonOnly(QWindow& window) = 0;
};

} // namespace orvel
