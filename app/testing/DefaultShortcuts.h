#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include <memory>

namespace orvel::testing {

class OtherXClient;

// Gives every shortcut its default key combination, as after a first start:
// the user defaults last as long as the test program, so a test starts from
// them whatever an earlier one changed.
void setDefaultShortcuts(HotKeySettingsService& settings);

// Registers the hot-key settings in the container ("hotkeySettingsService")
// over what the user defaults hold, and gives them.
std::shared_ptr<HotKeySettingsService> registerHotKeySettings();

// The same with every shortcut at its default.
std::shared_ptr<HotKeySettingsService> registerHotKeySettingsWithDefaultShortcuts();

// Types Ctrl+Shift+1, the select-area shortcut's default, on the X server's
// keyboard.
void typeDefaultSelectAreaShortcut(OtherXClient& keyboard);

} // namespace orvel::testing
