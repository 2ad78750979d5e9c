#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

// A named key of the keyboard. The stored and registered form of a key is its
// Carbon virtual key code, which stays the same on every platform; the Qt key
// and the X11 keysym are what this platform needs to match and grab it.
// `return_` and `delete_` are the keys "return" and "delete" (C++ keywords).
enum class HotKeyChar {
    a, s, d, f, h, g, z, x, c, v, b, q, w, e, r, y, t,
    one, two, three, four, six, five, equal, nine, seven, minus, eight, zero,
    rightBracket, o, u, leftBracket, i, p, l, j, quote, k, semicolon, backslash, comma, slash, n, m, period, grave,
    keypadDecimal, keypadMultiply, keypadPlus, keypadClear, keypadDivide, keypadEnter, keypadMinus, keypadEquals,
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
    return_, tab, space, delete_, escape,
    command, shift, capsLock, option, control, rightCommand, rightShift, rightOption, rightControl, function,
    f17, volumeUp, volumeDown, mute, f18, f19, f20,
    f5, f6, f7, f3, f8, f9, f11, f13, f16, f14, f10, f12, f15,
    help, home, pageUp, forwardDelete, f4, end, f2, pageDown, f1,
    leftArrow, rightArrow, downArrow, upArrow,
};

namespace HotKeyChars {

// Every key, in declaration order.
const std::vector<HotKeyChar>& all();

std::uint32_t carbonKeyCode(HotKeyChar key);
std::optional<HotKeyChar> fromCarbonKeyCode(std::uint32_t code);

// The stored text of a key: the letter or digit itself, "=", "-", ",", "/",
// "." for those keys, and the key's name for every other key ("space", "f12").
QString rawValue(HotKeyChar key);
std::optional<HotKeyChar> fromRawValue(const QString& text);

// Parses a key name as people and configuration files write it, ignoring case:
// the key's name ("Return", "seven", "F12") or, for the keys that have one, the
// character it types ("7", "=", a carriage return, a space).
std::optional<HotKeyChar> fromString(const QString& text);

// The key's name for people on this platform, as Qt spells it ("Space",
// "Return", "Backspace", "C", "Num+5").
QString displayName(HotKeyChar key);

// The Qt key that a key event reports for this key; keypad keys report it
// together with Qt::KeypadModifier. None for the function (Fn) key, which
// never reaches applications here.
std::optional<Qt::Key> qtKey(HotKeyChar key);
bool isKeypadKey(HotKeyChar key);

// The X11 keysym to grab for this key; none for the function (Fn) key.
std::optional<std::uint32_t> x11Keysym(HotKeyChar key);

} // namespace HotKeyChars

} // namespace orvel
