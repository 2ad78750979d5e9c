#pragma once

#include "app/core/hotkeys/HotKeyCombination.h"

#include <functional>

namespace orvel {

// A key combination of a window's own shortcut table and what it does. Two
// events are the same event when their combinations are equal.
struct HotKeyEvent {
    HotKeyCombination combination;
    std::function<void()> action;

    bool operator==(const HotKeyEvent& other) const { return combination == other.combination; }
};

} // namespace orvel
