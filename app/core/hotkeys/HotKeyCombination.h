#pragma once

#include "app/core/hotkeys/HotKeyChar.h"
#include "app/core/hotkeys/ModifierFlags.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <set>

namespace orvel {

// The modifier that keys an in-window hot-key table entry.
enum class HotKeyModifier {
    capsLock = 0,
    shift = 1,
    control = 2,
    option = 3,
    command = 4,
    numericPad = 5,
    help = 6,
    function = 7,
    deviceIndependentFlagsMask = 8,
};

using HotKeyModifiers = std::set<HotKeyModifier>;

namespace HotKeyModifierSets {

// At most one modifier: the first of capsLock, shift, control, option,
// command, numericPad, help, function present in the flags; otherwise
// deviceIndependentFlagsMask when all its bits are set, else none. Tables
// store and look up combinations through this same reduction, so a key
// pressed with command and shift matches an entry made for shift.
HotKeyModifiers from(ModifierFlags flags);

} // namespace HotKeyModifierSets

// A key of an in-window hot-key table. `keyChar` (the typed characters) is
// carried along but takes no part in equality or hashing.
struct HotKeyCombination {
    HotKeyChar virtualCode;
    std::optional<QString> keyChar;
    HotKeyModifiers modifiers;

    bool operator==(const HotKeyCombination& other) const
    {
        return virtualCode == other.virtualCode && modifiers == other.modifiers;
    }
};

size_t qHash(const HotKeyCombination& combination, size_t seed = 0);

} // namespace orvel
