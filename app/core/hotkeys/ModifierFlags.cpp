/*
 * Translates modifier keys between this program's flags, Carbon bits, Qt's modifiers and display
 * text. One table holds a row per modifier, and the conversions walk it and carry over what a row
 * knows, so a bit without a row is dropped unless a function treats it itself.
 */
#include "app/core/hotkeys/ModifierFlags.h"

#include <array>
#include <utility>

namespace orvel {

namespace {

struct ModifierFacts {
    ShortcutModifier shortcutModifier;
    ModifierFlag flag;
    std::uint32_t carbonBit;
    Qt::KeyboardModifier qtModifier;
    QStringView symbol;
    QStringView name;
};

// In display order.
constexpr std::array<ModifierFacts, 4> modifierTable {{
    {ShortcutModifier::cmd, ModifierFlag::command, CarbonModifier::command, Qt::ControlModifier, u"\u2318", u"Ctrl"},
    {ShortcutModifier::option, ModifierFlag::option, CarbonModifier::option, Qt::AltModifier, u"\u2325", u"Alt"},
    {ShortcutModifier::ctrl, ModifierFlag::control, CarbonModifier::control, Qt::MetaModifier, u"\u2303", u"Super"},
    {ShortcutModifier::shift, ModifierFlag::shift, CarbonModifier::shift, Qt::ShiftModifier, u"\u21E7", u"Shift"},
}};

const ModifierFacts& facts(ShortcutModifier modifier)
{
    // The enum value is the row index, so the rows must stay in enum order: ctrl is 2 and picks
    // the third row, "Super".
    return modifierTable[static_cast<std::size_t>(modifier)];
}

} // namespace

std::uint32_t carbonFlags(ModifierFlags flags)
{
    // Command, shift and capsLock together give 0x100 | 0x200 = 0x300; capsLock has no row and
    // leaves no trace.
    std::uint32_t bits = 0;
    for (const ModifierFacts& row : modifierTable) {
        if (flags.testFlag(row.flag))
            bits |= row.carbonBit;
    }
    return bits;
}

ModifierFlags modifierFlagsFromCarbon(std::uint32_t carbonBits)
{
    ModifierFlags flags;
    for (const ModifierFacts& row : modifierTable) {
        if (carbonBits & row.carbonBit)
            flags |= row.flag;
    }
    return flags;
}

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    ModifierFlags flags;
    for (const ModifierFacts& row : modifierTable) {
        if (modifiers.testFlag(row.qtModifier))
            flags |= row.flag;
    }
    // The keypad flag has no row, since it has no Carbon bit to go with it; it is carried by hand
    // here and back again in qtModifiers.
    if (modifiers.testFlag(Qt::KeypadModifier))
        flags |= ModifierFlag::numericPad;
    return flags;
}

Qt::KeyboardModifiers qtModifiers(ModifierFlags flags)
{
    Qt::KeyboardModifiers modifiers;
    for (const ModifierFacts& row : modifierTable) {
        if (flags.testFlag(row.flag))
            modifiers |= row.qtModifier;
    }
    if (flags.testFlag(ModifierFlag::numericPad))
        modifiers |= Qt::KeypadModifier;
    return modifiers;
}

namespace ShortcutModifiers {

std::vector<ShortcutModifier> from(ModifierFlags flags)
{
    std::vector<ShortcutModifier> modifiers;
    // Table order, not the order of the flag bits, decides the result: shift with command gives
    // cmd first, then shift.
    for (const ModifierFacts& row : modifierTable) {
        if (flags.testFlag(row.flag))
            modifiers.push_back(row.shortcutModifier);
    }
    return modifiers;
}

QString symbol(ShortcutModifier modifier)
{
    return facts(modifier).symbol.toString();
}

QString name(ShortcutModifier modifier)
{
    return facts(modifier).name.toString();
}

} // namespace ShortcutModifiers

} // namespace orvel
