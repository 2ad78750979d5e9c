#pragma once

#include <QFlags>
#include <QString>
#include <Qt>

#include <cstdint>
#include <vector>

namespace orvel {

// Modifier keys of a key event, with the bit values the stored shortcuts and
// the in-window key tables were defined with. On this platform Command is the
// Ctrl key, Control the Super key and Option the Alt key.
enum class ModifierFlag : std::uint32_t {
    capsLock = 0x10000,
    shift = 0x20000,
    control = 0x40000,
    option = 0x80000,
    command = 0x100000,
    numericPad = 0x200000,
    help = 0x400000,
    function = 0x800000,
};
Q_DECLARE_FLAGS(ModifierFlags, ModifierFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModifierFlags)

// The bits of every device-independent modifier.
constexpr std::uint32_t deviceIndependentModifierMask = 0xffff0000;

// Carbon modifier bits, the stored form of a shortcut's modifiers.
namespace CarbonModifier {
constexpr std::uint32_t command = 0x100;
constexpr std::uint32_t shift = 0x200;
constexpr std::uint32_t option = 0x800;
constexpr std::uint32_t control = 0x1000;
} // namespace CarbonModifier

// Only command, shift, option and control cross between the two forms; every
// other bit is dropped in both directions.
std::uint32_t carbonFlags(ModifierFlags flags);
ModifierFlags modifierFlagsFromCarbon(std::uint32_t carbonFlags);

// Between Qt's keyboard modifiers and ours: Ctrl is command, Meta (Super) is
// control, Alt is option, and the keypad modifier is the numeric pad.
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(ModifierFlags flags);

// A modifier as shortcuts show it, ordered cmd, option, ctrl, shift.
enum class ShortcutModifier { cmd = 0, option = 1, ctrl = 2, shift = 3 };

namespace ShortcutModifiers {

// The modifiers set in the flags, in display order.
std::vector<ShortcutModifier> from(ModifierFlags flags);

// "⌘", "⌥", "⌃", "⇧".
QString symbol(ShortcutModifier modifier);

// The key's name on this platform: "Ctrl", "Alt", "Super", "Shift".
QString name(ShortcutModifier modifier);

} // namespace ShortcutModifiers

} // namespace orvel
