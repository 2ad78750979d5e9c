#pragma once

#include "app/capture/SelectionView.h"

#include <QPointer>

class QScreen;

namespace orvel {

// Keeps the full-screen overlay window of a finished capture, hidden and
// cleared, for the next one: a window made anew costs a native window, the
// window manager's first managing of it and a backing store as large as the
// screen, at every press of the key. Released, the kept window is closed and
// its memory goes. Main thread.
class OverlayWindowKeeper {
public:
    OverlayWindowKeeper() = default;
    ~OverlayWindowKeeper();

    OverlayWindowKeeper(const OverlayWindowKeeper&) = delete;
    OverlayWindowKeeper& operator=(const OverlayWindowKeeper&) = delete;

    // The kept window placed over the screen, else a new one; a kept window
    // made for a desktop with or without a compositing manager is closed once
    // the desktop has changed.
    SelectionView* take(QScreen& screen);
    // Hides the window and clears it for the next capture; one kept already
    // is closed.
    void keep(SelectionView* window);
    // Closes the kept window.
    void release();

    SelectionView* keptWindow() const { return m_window; }

private:
    QPointer<SelectionView> m_window;
};

} // namespace orvel
