#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include <optional>
#include <vector>

class QKeyEvent;

namespace orvel {

// The configurable shortcuts of the capture list, matched against the keys
// typed while the list has the keyboard. They are read from the hot-key
// settings at every key press.
namespace ListShortcuts {

// The list's shortcuts in the order they are tried: the commands on the
// capture under the pointer first.
const std::vector<ShortcutKey>& keys();

// The key combination of the event in the stored form (Carbon key code and
// modifier bits, Ctrl as Command); none for a key without a code.
std::optional<KeyCombo> keyCombo(const QKeyEvent& event);

// The first list shortcut whose stored combination is the given one.
std::optional<ShortcutKey> match(const HotKeySettingsService& settings, const KeyCombo& combo);

} // namespace ListShortcuts

} // namespace orvel
