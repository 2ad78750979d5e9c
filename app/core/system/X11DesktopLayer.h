#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

namespace orvel {

// The X11 facts and requests about the layer between the desktop window (the
// one that draws the icons, of EWMH type _NET_WM_WINDOW_TYPE_DESKTOP) and the
// normal windows. Everything does nothing, or finds nothing, when the
// application does not run on X11. Main thread.
class X11DesktopLayer {
public:
    // The topmost window of type desktop, or none. With a window manager its
    // client list is searched; without one, the top-level windows.
    static std::optional<quint32> findDesktopWindow();

    // Asks that the window appear on every virtual desktop.
    static void makeSticky(QWidget* window);

    // Stacks the window directly above the sibling. A window manager may
    // redirect the request and decide itself.
    static void stackAbove(QWidget* window, quint32 sibling);
};

} // namespace orvel
