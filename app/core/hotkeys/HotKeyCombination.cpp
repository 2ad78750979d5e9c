/*
 * Reduces modifier flags to the single modifier that keys a table entry, and hashes such entries.
 */
#include "app/core/hotkeys/HotKeyCombination.h"

#include <array>
#include <utility>

namespace orvel {

namespace HotKeyModifierSets {

HotKeyModifiers from(ModifierFlags flags)
{
    // The order decides: command with shift gives shift, because shift stands earlier.
    static constexpr std::array<std::pair<ModifierFlag, HotKeyModifier>, 8> precedence {{
        {ModifierFlag::capsLock, HotKeyModifier::capsLock},
        {ModifierFlag::shift, HotKeyModifier::shift},
        {ModifierFlag::control, HotKeyModifier::control},
        {ModifierFlag::option, HotKeyModifier::option},
        {ModifierFlag::command, HotKeyModifier::command},
        {ModifierFlag::numericPad, HotKeyModifier::numericPad},
        {ModifierFlag::help, HotKeyModifier::help},
        {ModifierFlag::function, HotKeyModifier::function},
    }};
    for (const auto& [flag, modifier] : precedence) {
        if (flags.testFlag(flag))
            return {modifier};
    }
    // Reached only when none of the eight flags is set; the whole mask must be present, not just
    // some of its bits.
    if ((flags.toInt() & deviceIndependentModifierMask) == deviceIndependentModifierMask)
        return {HotKeyModifier::deviceIndependentFlagsMask};
    return {};
}

} // namespace HotKeyModifierSets

size_t qHash(const HotKeyCombination& combination, size_t seed)
{
    // One bit per modifier, so shift (1) gives 2 and command (4) gives 16. keyChar stays out,
    // since equal combinations must hash alike.
    unsigned modifierBits = 0;
    for (HotKeyModifier modifier : combination.modifiers)
        modifierBits |= 1u << static_cast<unsigned>(modifier);
    return qHashMulti(seed, HotKeyChars::rawValue(combination.virtualCode), modifierBits);
}

} // namespace orvel
