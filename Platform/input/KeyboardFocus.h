#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QWindow;

namespace orvel {

// Which window of another program has the keyboard, and giving it back to
// one: a window of this program that took the keyboard for a while (the
// capture scene) hands it back to the program the user was in, so that what
// they type reaches that program again. Main thread. Back ends come from the
// PlatformLoader.
class KeyboardFocus {
public:
    virtual ~KeyboardFocus() = default;

    // The top-level window of another program that has the keyboard now;
    // none while a window of this program has it, or no window does (the
    // window manager's own window holding it for none).
    virtual std::optional<quint32> otherProgramsWindow() const = 0;
    // Gives the keyboard to the top-level window of another program, through
    // the window manager where one runs. False when the window is no longer
    // on the screen.
    virtual bool giveTo(quint32 window) = 0;
    // Takes the keyboard from every window, this program's among them, for
    // a while when no other program's window should have it: what the user
    // types then reaches no window, while the desktop-wide keys still act.
    virtual void giveToNoWindow() = 0;
    // Tells `given` of each window of this program that the keyboard comes
    // to from now on, as the display server hands it over, until called
    // again (an empty function tells nothing more). Qt's own focus window
    // does not tell every such hand-over: a window that gets the keyboard
    // back a moment after losing it (a window manager's late answer to an
    // earlier activation) stays Qt's focus window without a change. Told on
    // a later turn of the event loop.
    virtual void tellWhenGivenToThisProgram(std::function<void(QWindow& window)> given) = 0;
};

} // namespace orvel
