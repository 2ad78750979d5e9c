#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvel::testing {

// The modifier bits of the X protocol, as key grabs and the server's keyboard
// state carry them.
namespace XModifier {
constexpr std::uint16_t shift = 1 << 0;
constexpr std::uint16_t lock = 1 << 1;
constexpr std::uint16_t control = 1 << 2;
constexpr std::uint16_t mod2 = 1 << 4;
} // namespace XModifier

// A second client of the test's X server, standing in for the person at the
// keyboard (it types through the XTEST extension) and for other programs (it
// grabs keys and changes the keyboard mapping of its own). Keys are named as
// the X keysym tables name them ("Control_L", "1", "F12", "Escape"); a name
// the tables do not hold fails the test.
class OtherXClient {
public:
    // A key of the server's keyboard, as the server numbers it.
    using Keycode = std::uint8_t;
    static constexpr Keycode noKeycode = 0;

    // display: the X server as $DISPLAY spells it; empty for the test's own.
    explicit OtherXClient(const QByteArray& display = {});
    ~OtherXClient();

    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool isConnected() const;

    void press(std::string_view key);
    void release(std::string_view key);
    void pressKeycode(Keycode keycode);
    void releaseKeycode(Keycode keycode);
    // Presses the modifiers in order, taps the key, lets the modifiers go.
    void type(const std::vector<std::string_view>& modifiers, std::string_view key);
    void tap(std::string_view key);

    // Grabs the key with every given modifier mask (XModifier bits), as a
    // hot-key program would; answers whether the server granted every grab.
    bool grab(std::string_view key, const std::vector<std::uint16_t>& modifierMasks);
    bool grabKeycode(Keycode keycode, std::uint16_t modifierMask);

    // The modifier and lock bits the server holds now (XModifier bits).
    std::uint16_t modifierState();

    // A key code the keyboard mapping leaves without symbols, or noKeycode.
    Keycode unusedKeycode();
    // Puts the named key alone on the key code, or takes every key off it.
    void setKey(Keycode keycode, std::string_view key);
    void clearKey(Keycode keycode);

    // Opens a small window of its own in the screen's top left corner and
    // gives it the keyboard focus, as a window manager gives the focus to
    // another program's window that was clicked. Repeated, it takes the focus
    // again; the window goes with the client. Gives the window's id.
    quint32 takeFocus();
    // Gives the keyboard focus to any window on screen, another client's
    // too, as a window manager does; and the window that has it now.
    void giveFocusTo(quint32 window);
    quint32 focusedWindow();

    // Takes the whole keyboard, as a virtual machine's or a remote desktop's
    // window does while it has the focus: every key comes to this client and
    // no other program may take the keyboard until releaseKeyboard() or the
    // client's end. Answers whether the server granted the grab.
    bool holdKeyboard();
    void releaseKeyboard();

    // Takes every press of the left button first, as a window manager does
    // that looks at a click before the window under the pointer gets it, and
    // holds it: the pointer stands still until the click is let through.
    // Answers whether the server granted the grab.
    bool holdClicks();
    // Waits for a held press and hands it on, as it was made, to the window
    // under the pointer; holds no more clicks. False when no press came in
    // time.
    bool letTheHeldClickThrough(std::chrono::milliseconds timeout);

    // Puts the window (another client's, on screen) into a frame window of
    // this client's, as a reparenting window manager does, and shows the
    // frame. The frame stays on screen when the window inside is hidden,
    // until takeFrameOff(), as with a window manager that is slow to notice;
    // that hands the window back to the root window.
    void frame(quint32 window);
    void takeFrameOff();
    bool frameShown() { return isMapped(m_frame); }
    // Whether another client listens for the frame's leaving the screen (it
    // asked for the frame's structure events), as a program waiting for it does.
    bool frameWatchedByOthers();
    // Whether the window is mapped (not whether its parents are).
    bool isMapped(quint32 window);

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    struct Connection;

    Keycode keycode(std::string_view key);
    void setKeysym(Keycode keycode, quint32 keysym);
    void fakeKey(std::uint8_t type, Keycode keycode);

    std::unique_ptr<Connection> m_x;
    quint32 m_frame = 0;
    quint32 m_framed = 0;
};

} // namespace orvel::testing
