#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace orvel::testing {

// A second client of the test's X server, standing in for the person at the
// keyboard (it types through the XTEST extension) and for other programs (it
// grabs keys and changes the keyboard mapping of its own).
class OtherXClient {
public:
    OtherXClient();
    ~OtherXClient();

    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool isConnected() const;

    void press(quint32 keysym);
    void release(quint32 keysym);
    void pressKeycode(xcb_keycode_t keycode);
    void releaseKeycode(xcb_keycode_t keycode);
    // Presses the modifiers in order, taps the key, lets the modifiers go.
    void type(const std::vector<quint32>& modifierKeysyms, quint32 keysym);
    void tap(quint32 keysym);

    // Grabs the key with every given X modifier mask, as a hot-key program
    // would; answers whether the server granted every grab.
    bool grab(quint32 keysym, const std::vector<std::uint16_t>& modifierMasks);
    bool grabKeycode(xcb_keycode_t keycode, std::uint16_t modifiers);

    // The modifier and lock bits the server holds now.
    std::uint16_t modifierState();

    xcb_keycode_t keycode(quint32 keysym);
    // A key code the keyboard mapping leaves without symbols.
    xcb_keycode_t unusedKeycode();
    // Puts the keysym alone on the key code (0 clears it).
    void setKeysym(xcb_keycode_t keycode, quint32 keysym);

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    void fakeKey(std::uint8_t type, xcb_keycode_t keycode);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_keySymbols = nullptr;
};

} // namespace orvel::testing
