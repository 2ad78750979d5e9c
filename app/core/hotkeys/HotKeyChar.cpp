/*
 * Answers every question about a key from one constant table: its stored text, its spoken name,
 * its Carbon code, its Qt key and its X11 keysym. Lookups that start from a key index the table
 * directly by the enumerator's value, so the rows must stand in the order of the enum, which is
 * checked at compile time. Lookups that start from text or a code scan the rows from the top and
 * return the first match, or none. The table never changes, so the functions share no state that
 * callers could disturb.
 */
#include "app/core/hotkeys/HotKeyChar.h"

#include "app/core/hotkeys/ModifierFlags.h"

#include "Platform/hotkeys/KeySymbols.h"

#include <QKeySequence>

#include <array>
#include <string_view>

namespace orvel {

namespace {

// Marks a row without a Qt key. displayName and qtKey test for it; the function key is the one row
// that carries it.
constexpr Qt::Key noQtKey = Qt::Key_unknown;

// What is known about one key. A new key needs an enumerator and a row at the same position, and a
// larger array size.
struct KeyFacts {
    // Must equal the row's index in the table, because facts finds the row by position and does
    // not search for this value.
    HotKeyChar key;
    // The spelled-out name that fromString accepts in any case. It differs from the raw value for
    // digits and some signs: the key `seven` has the name "seven" but the raw value "7".
    std::string_view name;
    // The text that rawValue returns and fromRawValue matches exactly, so changing one makes text
    // stored earlier unreadable.
    std::string_view rawValue;
    // Null when there is none, so it has to be tested before it is compared.
    const char* typedForm; // the character the parser also accepts, if any
    // Unique in the table, which makes the way from key to code and back lossless. The rows are
    // not sorted by it: `return_` (0x24) follows `keypad9` (0x5C).
    std::uint32_t carbonKeyCode;
    // Not unique: `five` and `keypad5` both have Qt::Key_5, and the left and right modifier keys
    // share theirs. It cannot identify a row by itself.
    Qt::Key qtKey;
    // Tells apart the rows that share a Qt key between the main block and the keypad, such as
    // `minus` and `keypadMinus`.
    bool keypad;
    // The X keysym tables' name of the key, which tells its keysym.
    std::string_view keysymName;
};

// One row per key, in declaration order. Carbon codes are the kVK_ constants
// of the HIToolbox events header; on PC keyboards the Mac "delete" key is
// Backspace, Command is Ctrl, Option is Alt and Control is Super.
constexpr std::array<KeyFacts, 113> keyTable {{
    {HotKeyChar::a, "a", "a", nullptr, 0x00, Qt::Key_A, false, "a"},
    {HotKeyChar::s, "s", "s", nullptr, 0x01, Qt::Key_S, false, "s"},
    {HotKeyChar::d, "d", "d", nullptr, 0x02, Qt::Key_D, false, "d"},
    {HotKeyChar::f, "f", "f", nullptr, 0x03, Qt::Key_F, false, "f"},
    {HotKeyChar::h, "h", "h", nullptr, 0x04, Qt::Key_H, false, "h"},
    {HotKeyChar::g, "g", "g", nullptr, 0x05, Qt::Key_G, false, "g"},
    {HotKeyChar::z, "z", "z", nullptr, 0x06, Qt::Key_Z, false, "z"},
    {HotKeyChar::x, "x", "x", nullptr, 0x07, Qt::Key_X, false, "x"},
    {HotKeyChar::c, "c", "c", nullptr, 0x08, Qt::Key_C, false, "c"},
    {HotKeyChar::v, "v", "v", nullptr, 0x09, Qt::Key_V, false, "v"},
    {HotKeyChar::b, "b", "b", nullptr, 0x0B, Qt::Key_B, false, "b"},
    {HotKeyChar::q, "q", "q", nullptr, 0x0C, Qt::Key_Q, false, "q"},
    {HotKeyChar::w, "w", "w", nullptr, 0x0D, Qt::Key_W, false, "w"},
    {HotKeyChar::e, "e", "e", nullptr, 0x0E, Qt::Key_E, false, "e"},
    {HotKeyChar::r, "r", "r", nullptr, 0x0F, Qt::Key_R, false, "r"},
    {HotKeyChar::y, "y", "y", nullptr, 0x10, Qt::Key_Y, false, "y"},
    {HotKeyChar::t, "t", "t", nullptr, 0x11, Qt::Key_T, false, "t"},
    {HotKeyChar::one, "one", "1", "1", 0x12, Qt::Key_1, false, "1"},
    {HotKeyChar::two, "two", "2", "2", 0x13, Qt::Key_2, false, "2"},
    {HotKeyChar::three, "three", "3", "3", 0x14, Qt::Key_3, false, "3"},
    {HotKeyChar::four, "four", "4", "4", 0x15, Qt::Key_4, false, "4"},
    {HotKeyChar::six, "six", "6", "6", 0x16, Qt::Key_6, false, "6"},
    {HotKeyChar::five, "five", "5", "5", 0x17, Qt::Key_5, false, "5"},
    {HotKeyChar::equal, "equal", "=", "=", 0x18, Qt::Key_Equal, false, "equal"},
    {HotKeyChar::nine, "nine", "9", "9", 0x19, Qt::Key_9, false, "9"},
    {HotKeyChar::seven, "seven", "7", "7", 0x1A, Qt::Key_7, false, "7"},
    {HotKeyChar::minus, "minus", "-", "-", 0x1B, Qt::Key_Minus, false, "minus"},
    {HotKeyChar::eight, "eight", "8", "8", 0x1C, Qt::Key_8, false, "8"},
    {HotKeyChar::zero, "zero", "0", "0", 0x1D, Qt::Key_0, false, "0"},
    {HotKeyChar::rightBracket, "rightBracket", "rightBracket", nullptr, 0x1E, Qt::Key_BracketRight, false, "bracketright"},
    {HotKeyChar::o, "o", "o", nullptr, 0x1F, Qt::Key_O, false, "o"},
    {HotKeyChar::u, "u", "u", nullptr, 0x20, Qt::Key_U, false, "u"},
    {HotKeyChar::leftBracket, "leftBracket", "leftBracket", nullptr, 0x21, Qt::Key_BracketLeft, false, "bracketleft"},
    {HotKeyChar::i, "i", "i", nullptr, 0x22, Qt::Key_I, false, "i"},
    {HotKeyChar::p, "p", "p", nullptr, 0x23, Qt::Key_P, false, "p"},
    {HotKeyChar::l, "l", "l", nullptr, 0x25, Qt::Key_L, false, "l"},
    {HotKeyChar::j, "j", "j", nullptr, 0x26, Qt::Key_J, false, "j"},
    {HotKeyChar::quote, "quote", "quote", "\"", 0x27, Qt::Key_Apostrophe, false, "apostrophe"},
    {HotKeyChar::k, "k", "k", nullptr, 0x28, Qt::Key_K, false, "k"},
    {HotKeyChar::semicolon, "semicolon", "semicolon", ";", 0x29, Qt::Key_Semicolon, false, "semicolon"},
    {HotKeyChar::backslash, "backslash", "backslash", "\\", 0x2A, Qt::Key_Backslash, false, "backslash"},
    {HotKeyChar::comma, "comma", ",", ",", 0x2B, Qt::Key_Comma, false, "comma"},
    {HotKeyChar::slash, "slash", "/", "/", 0x2C, Qt::Key_Slash, false, "slash"},
    {HotKeyChar::n, "n", "n", nullptr, 0x2D, Qt::Key_N, false, "n"},
    {HotKeyChar::m, "m", "m", nullptr, 0x2E, Qt::Key_M, false, "m"},
    {HotKeyChar::period, "period", ".", ".", 0x2F, Qt::Key_Period, false, "period"},
    {HotKeyChar::grave, "grave", "grave", nullptr, 0x32, Qt::Key_QuoteLeft, false, "grave"},
    {HotKeyChar::keypadDecimal, "keypadDecimal", "keypadDecimal", nullptr, 0x41, Qt::Key_Period, true, "KP_Decimal"},
    {HotKeyChar::keypadMultiply, "keypadMultiply", "keypadMultiply", nullptr, 0x43, Qt::Key_Asterisk, true, "KP_Multiply"},
    {HotKeyChar::keypadPlus, "keypadPlus", "keypadPlus", nullptr, 0x45, Qt::Key_Plus, true, "KP_Add"},
    {HotKeyChar::keypadClear, "keypadClear", "keypadClear", nullptr, 0x47, Qt::Key_Clear, true, "Clear"},
    {HotKeyChar::keypadDivide, "keypadDivide", "keypadDivide", nullptr, 0x4B, Qt::Key_Slash, true, "KP_Divide"},
    {HotKeyChar::keypadEnter, "keypadEnter", "keypadEnter", nullptr, 0x4C, Qt::Key_Enter, true, "KP_Enter"},
    {HotKeyChar::keypadMinus, "keypadMinus", "keypadMinus", nullptr, 0x4E, Qt::Key_Minus, true, "KP_Subtract"},
    {HotKeyChar::keypadEquals, "keypadEquals", "keypadEquals", nullptr, 0x51, Qt::Key_Equal, true, "KP_Equal"},
    {HotKeyChar::keypad0, "keypad0", "keypad0", nullptr, 0x52, Qt::Key_0, true, "KP_0"},
    {HotKeyChar::keypad1, "keypad1", "keypad1", nullptr, 0x53, Qt::Key_1, true, "KP_1"},
    {HotKeyChar::keypad2, "keypad2", "keypad2", nullptr, 0x54, Qt::Key_2, true, "KP_2"},
    {HotKeyChar::keypad3, "keypad3", "keypad3", nullptr, 0x55, Qt::Key_3, true, "KP_3"},
    {HotKeyChar::keypad4, "keypad4", "keypad4", nullptr, 0x56, Qt::Key_4, true, "KP_4"},
    {HotKeyChar::keypad5, "keypad5", "keypad5", nullptr, 0x57, Qt::Key_5, true, "KP_5"},
    {HotKeyChar::keypad6, "keypad6", "keypad6", nullptr, 0x58, Qt::Key_6, true, "KP_6"},
    {HotKeyChar::keypad7, "keypad7", "keypad7", nullptr, 0x59, Qt::Key_7, true, "KP_7"},
    {HotKeyChar::keypad8, "keypad8", "keypad8", nullptr, 0x5B, Qt::Key_8, true, "KP_8"},
    {HotKeyChar::keypad9, "keypad9", "keypad9", nullptr, 0x5C, Qt::Key_9, true, "KP_9"},
    {HotKeyChar::return_, "return", "return", "\r", 0x24, Qt::Key_Return, false, "Return"},
    {HotKeyChar::tab, "tab", "tab", "\t", 0x30, Qt::Key_Tab, false, "Tab"},
    {HotKeyChar::space, "space", "space", " ", 0x31, Qt::Key_Space, false, "space"},
    {HotKeyChar::delete_, "delete", "delete", nullptr, 0x33, Qt::Key_Backspace, false, "BackSpace"},
    {HotKeyChar::escape, "escape", "escape", nullptr, 0x35, Qt::Key_Escape, false, "Escape"},
    {HotKeyChar::command, "command", "command", nullptr, 0x37, Qt::Key_Control, false, "Control_L"},
    {HotKeyChar::shift, "shift", "shift", nullptr, 0x38, Qt::Key_Shift, false, "Shift_L"},
    {HotKeyChar::capsLock, "capsLock", "capsLock", nullptr, 0x39, Qt::Key_CapsLock, false, "Caps_Lock"},
    {HotKeyChar::option, "option", "option", nullptr, 0x3A, Qt::Key_Alt, false, "Alt_L"},
    {HotKeyChar::control, "control", "control", nullptr, 0x3B, Qt::Key_Meta, false, "Super_L"},
    {HotKeyChar::rightCommand, "rightCommand", "rightCommand", nullptr, 0x36, Qt::Key_Control, false, "Control_R"},
    {HotKeyChar::rightShift, "rightShift", "rightShift", nullptr, 0x3C, Qt::Key_Shift, false, "Shift_R"},
    {HotKeyChar::rightOption, "rightOption", "rightOption", nullptr, 0x3D, Qt::Key_Alt, false, "Alt_R"},
    {HotKeyChar::rightControl, "rightControl", "rightControl", nullptr, 0x3E, Qt::Key_Meta, false, "Super_R"},
    {HotKeyChar::function, "function", "function", nullptr, 0x3F, noQtKey, false, {}},
    {HotKeyChar::f17, "f17", "f17", nullptr, 0x40, Qt::Key_F17, false, "F17"},
    {HotKeyChar::volumeUp, "volumeUp", "volumeUp", nullptr, 0x48, Qt::Key_VolumeUp, false, "XF86AudioRaiseVolume"},
    {HotKeyChar::volumeDown, "volumeDown", "volumeDown", nullptr, 0x49, Qt::Key_VolumeDown, false, "XF86AudioLowerVolume"},
    {HotKeyChar::mute, "mute", "mute", nullptr, 0x4A, Qt::Key_VolumeMute, false, "XF86AudioMute"},
    {HotKeyChar::f18, "f18", "f18", nullptr, 0x4F, Qt::Key_F18, false, "F18"},
    {HotKeyChar::f19, "f19", "f19", nullptr, 0x50, Qt::Key_F19, false, "F19"},
    {HotKeyChar::f20, "f20", "f20", nullptr, 0x5A, Qt::Key_F20, false, "F20"},
    {HotKeyChar::f5, "f5", "f5", nullptr, 0x60, Qt::Key_F5, false, "F5"},
    {HotKeyChar::f6, "f6", "f6", nullptr, 0x61, Qt::Key_F6, false, "F6"},
    {HotKeyChar::f7, "f7", "f7", nullptr, 0x62, Qt::Key_F7, false, "F7"},
    {HotKeyChar::f3, "f3", "f3", nullptr, 0x63, Qt::Key_F3, false, "F3"},
    {HotKeyChar::f8, "f8", "f8", nullptr, 0x64, Qt::Key_F8, false, "F8"},
    {HotKeyChar::f9, "f9", "f9", nullptr, 0x65, Qt::Key_F9, false, "F9"},
    {HotKeyChar::f11, "f11", "f11", nullptr, 0x67, Qt::Key_F11, false, "F11"},
    {HotKeyChar::f13, "f13", "f13", nullptr, 0x69, Qt::Key_F13, false, "F13"},
    {HotKeyChar::f16, "f16", "f16", nullptr, 0x6A, Qt::Key_F16, false, "F16"},
    {HotKeyChar::f14, "f14", "f14", nullptr, 0x6B, Qt::Key_F14, false, "F14"},
    {HotKeyChar::f10, "f10", "f10", nullptr, 0x6D, Qt::Key_F10, false, "F10"},
    {HotKeyChar::f12, "f12", "f12", nullptr, 0x6F, Qt::Key_F12, false, "F12"},
    {HotKeyChar::f15, "f15", "f15", nullptr, 0x71, Qt::Key_F15, false, "F15"},
    {HotKeyChar::help, "help", "help", nullptr, 0x72, Qt::Key_Help, false, "Help"},
    {HotKeyChar::home, "home", "home", nullptr, 0x73, Qt::Key_Home, false, "Home"},
    {HotKeyChar::pageUp, "pageUp", "pageUp", nullptr, 0x74, Qt::Key_PageUp, false, "Page_Up"},
    {HotKeyChar::forwardDelete, "forwardDelete", "forwardDelete", nullptr, 0x75, Qt::Key_Delete, false, "Delete"},
    {HotKeyChar::f4, "f4", "f4", nullptr, 0x76, Qt::Key_F4, false, "F4"},
    {HotKeyChar::end, "end", "end", nullptr, 0x77, Qt::Key_End, false, "End"},
    {HotKeyChar::f2, "f2", "f2", nullptr, 0x78, Qt::Key_F2, false, "F2"},
    {HotKeyChar::pageDown, "pageDown", "pageDown", nullptr, 0x79, Qt::Key_PageDown, false, "Page_Down"},
    {HotKeyChar::f1, "f1", "f1", nullptr, 0x7A, Qt::Key_F1, false, "F1"},
    {HotKeyChar::leftArrow, "leftArrow", "leftArrow", nullptr, 0x7B, Qt::Key_Left, false, "Left"},
    {HotKeyChar::rightArrow, "rightArrow", "rightArrow", nullptr, 0x7C, Qt::Key_Right, false, "Right"},
    {HotKeyChar::downArrow, "downArrow", "downArrow", nullptr, 0x7D, Qt::Key_Down, false, "Down"},
    {HotKeyChar::upArrow, "upArrow", "upArrow", nullptr, 0x7E, Qt::Key_Up, false, "Up"},
}};

// Compares each row's key with its index while compiling, so that two swapped rows stop the build
// instead of giving one key the facts of another.
constexpr bool tableFollowsDeclarationOrder()
{
    for (std::size_t index = 0; index < keyTable.size(); ++index) {
        if (static_cast<std::size_t>(keyTable[index].key) != index)
            return false;
    }
    return true;
}
// facts relies on this. For example, `one` is enumerator 17, so row 17 has to be the one with code
// 0x12.
static_assert(tableFollowsDeclarationOrder());
// Pins the end of the table to `upArrow`, enumerator 112 of 113 rows. If a row were dropped
// without lowering the array size, the last element would be zero-filled, its key would read as
// `a`, and the build would fail.
static_assert(keyTable.back().key == HotKeyChar::upArrow);

// Finds the row in one step by using the enumerator as an index. There is no range check: the key
// must be a declared enumerator, not a number cast to the type. The reference points into the
// constant table and stays valid for the whole run.
const KeyFacts& facts(HotKeyChar key)
{
    return keyTable[static_cast<std::size_t>(key)];
}

// Passes the length along because a string_view does not promise a terminating zero. Latin-1 is
// enough, since the table's texts are plain ASCII.
QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

namespace HotKeyChars {

// Returns the same list on every call, so callers may keep the reference for as long as the
// program runs normally.
const std::vector<HotKeyChar>& all()
{
    // Filled on the first call only; C++ guarantees that the initialisation of a local static runs
    // once, even if several threads arrive together.
    static const std::vector<HotKeyChar> keys = [] {
        std::vector<HotKeyChar> list;
        for (const KeyFacts& row : keyTable)
            list.push_back(row.key);
        return list;
    }();
    return keys;
}

// The inverse of fromCarbonKeyCode: `return_` gives 0x24, and 0x24 gives `return_` again.
std::uint32_t carbonKeyCode(HotKeyChar key)
{
    return facts(key).carbonKeyCode;
}

// Codes have gaps, so a number read from outside may belong to no key: 0x24 finds `return_`, while
// 0x0A is in no row and gives none.
std::optional<HotKeyChar> fromCarbonKeyCode(std::uint32_t code)
{
    for (const KeyFacts& row : keyTable) {
        if (row.carbonKeyCode == code)
            return row.key;
    }
    return std::nullopt;
}

// Gives the form that fromRawValue reads back, such as "7" for `seven` and "f12" for `f12`. For
// text meant for people use displayName.
QString rawValue(HotKeyChar key)
{
    return toQString(facts(key).rawValue);
}

// Strict, unlike fromString: case counts and names are not accepted in place of raw values. "f12"
// is found, but "F12" is not, and "7" is found, but "seven" is not.
std::optional<HotKeyChar> fromRawValue(const QString& text)
{
    for (const KeyFacts& row : keyTable) {
        // The view is built with its length, so the comparison needs no terminating zero and no
        // temporary QString.
        if (text == QLatin1StringView(row.rawValue.data(), qsizetype(row.rawValue.size())))
            return row.key;
    }
    return std::nullopt;
}

// Tries the name and then the typed character of each row. "Return" is lowered to "return" and
// matches by name; a carriage return matches the same row by its typed form. Empty text matches no
// row.
std::optional<HotKeyChar> fromString(const QString& text)
{
    // The text is not trimmed, because a single space is itself the typed form of the space key.
    // As a result " a" finds nothing.
    const QString lowered = text.toLower();
    for (const KeyFacts& row : keyTable) {
        // The table's names contain capitals, as in "pageUp", so they have to be lowered as well
        // or such keys would never match.
        if (lowered == toQString(row.name).toLower())
            return row.key;
        // Typed forms contain no letters, so comparing them with the lowered text loses nothing.
        // Keypad rows have none, which is why "5" gives `five`; the keypad key is reached by its
        // name, "keypad5".
        if (row.typedForm && lowered == QLatin1StringView(row.typedForm))
            return row.key;
    }
    return std::nullopt;
}

// Handles the modifier keys first, then the key without a Qt key, and leaves the rest to Qt. The
// result is for display: left and right modifiers get the same name, so it cannot be turned back
// into one key.
QString displayName(HotKeyChar key)
{
    // Modifier keys are named as in the modifier part of a shortcut.
    switch (key) {
    case HotKeyChar::command:
    case HotKeyChar::rightCommand:
        return ShortcutModifiers::name(ShortcutModifier::cmd);
    case HotKeyChar::option:
    case HotKeyChar::rightOption:
        return ShortcutModifiers::name(ShortcutModifier::option);
    case HotKeyChar::control:
    case HotKeyChar::rightControl:
        return ShortcutModifiers::name(ShortcutModifier::ctrl);
    case HotKeyChar::shift:
    case HotKeyChar::rightShift:
        return ShortcutModifiers::name(ShortcutModifier::shift);
    default:
        break;
    }
    const KeyFacts& row = facts(key);
    // Has to come before the key sequence is built, since Qt::Key_unknown stands for no real key
    // there. The fixed text fits because the function row alone gets here.
    if (row.qtKey == noQtKey)
        return QStringLiteral("Fn");
    // The keypad modifier makes Qt add the "Num+" prefix: `keypad5` reads "Num+5", and `five`
    // reads "5".
    const Qt::KeyboardModifiers modifiers = row.keypad ? Qt::KeypadModifier : Qt::NoModifier;
    // The portable form does not depend on the platform or the language of the user interface.
    return QKeySequence(QKeyCombination(modifiers, row.qtKey)).toString(QKeySequence::PortableText);
}

// Turns the table's marker into an empty optional, so callers never see Qt::Key_unknown as if it
// were a key to match.
std::optional<Qt::Key> qtKey(HotKeyChar key)
{
    const Qt::Key qt = facts(key).qtKey;
    return qt == noQtKey ? std::nullopt : std::optional(qt);
}

// Needed along with qtKey when matching an event: Qt::Key_5 alone fits both `five` and `keypad5`,
// and this flag decides between them.
bool isKeypadKey(HotKeyChar key)
{
    return facts(key).keypad;
}

// Looks the keysym up by name at call time, as the table holds no keysym numbers. Callers must
// handle none: the function key has no name, and the result of the name lookup is itself optional.
std::optional<std::uint32_t> x11Keysym(HotKeyChar key)
{
    const std::string_view name = facts(key).keysymName;
    return name.empty() ? std::nullopt : KeySymbols::fromName(name);
}

} // namespace HotKeyChars

} // namespace orvel
