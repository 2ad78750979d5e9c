#pragma once

#include "Platform/core/Result.h"
#include "Platform/input/InputGrabError.h"

class QWindow;

namespace orvel {

using KeyboardGrabError = InputGrabError;

// Holds the whole keyboard for a window of this program, so that its keys
// reach it whatever the mouse does: a window that lets clicks through to
// other programs loses the focus to them, but not its keys. While held, every
// key goes to the window of this program that has the focus (its focused
// widget, a text field too), and to the holding window when another program
// has the focus; no other program, nor the desktop's own shortcuts, hears a
// key.
//
// A hold that cannot begin at once (the window is not mapped yet, another
// program holds the keyboard for a moment), or that a menu of this program
// took over and let go, is taken again as soon as it can be, until release().
// The hold ends with the program's connection to the display, so a crash
// never leaves the desktop without its keyboard. Main thread. Back ends come
// from the PlatformLoader.
class KeyboardGrabber {
public:
    virtual ~KeyboardGrabber() = default;

    // Holds the keyboard for the window until release() or until the window
    // goes. Success when it is held now; a failure other than
    // unsupportedDisplay says why not yet, and it is taken later. Failures
    // name the keyboard as their device.
    virtual Result<void, KeyboardGrabError> hold(QWindow& window) = 0;
    // Other programs hear their keys again once this returns.
    virtual void release() = 0;
    // Whether the keyboard is held now.
    virtual bool isHolding() const = 0;
};

} // namespace orvel
