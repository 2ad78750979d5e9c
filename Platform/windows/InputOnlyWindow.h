#pragma once

#include <QPointF>
#include <QRect>

#include <chrono>
#include <functional>

class QWindow;

namespace orvel {

// A window that takes the mouse over a rectangle of the screen and shows
// nothing: the screen beneath it shows through as it changes, with or without
// a compositing manager, while the presses, drags and releases there come to
// its owner instead of the program below. It lies right under a window of the
// application whose shape leaves that rectangle open, so the application's
// windows above it keep their clicks. PlatformLoader makes the one of the
// display server. Main thread.
class InputOnlyWindow {
public:
    enum class MouseEventType { press, move, release };
    struct MouseEvent {
        MouseEventType type;
        // Global, in device-independent pixels.
        QPointF globalPosition;
        // The button pressed or released; none for a move.
        Qt::MouseButton button;
        // The buttons held once the event is over.
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        // 2 for the second press of a double click, else 1.
        int clickCount;
    };
    using MouseHandler = std::function<void(const MouseEvent&)>;

    virtual ~InputOnlyWindow() = default;

    // Takes the mouse over the rectangle (global, device-independent pixels),
    // right under the window (under the window manager's frame of it), and
    // so above whatever that window stands over. Asked again, it follows the
    // rectangle and the window's place in the stack.
    virtual void cover(QWindow& above, const QRect& rect) = 0;
    // Lets the mouse through to the windows below again.
    virtual void uncover() = 0;
    virtual bool isCovering() const = 0;
};

} // namespace orvel
