#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include <optional>
#include <vector>

namespace orvel {

// The configurable shortcuts of the capture list, matched against the keys
// typed while the list has the keyboard. They are read from the hot-key
// settings at every key press.
namespace ListShortcuts {

// The list's shortcuts in the order they are tried: the commands on the
// capture under the pointer first.
const std::vector<ShortcutKey>& keys();

// The first list shortcut whose stored combination is the given one.
std::optional<ShortcutKey> match(const HotKeySettingsService& settings, const KeyCombo& combo);

} // namespace ListShortcuts

} // namespace orvel
