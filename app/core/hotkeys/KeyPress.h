#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <optional>

class QKeyEvent;

namespace orvel::KeyPress {

// The key press in the stored form: the Carbon code of the key itself and
// Carbon modifier bits, Ctrl as Command ("1" for Ctrl+Shift+1, where Qt names
// the "!" it types). None for a key without a code.
std::optional<KeyCombo> keyCombo(const QKeyEvent& event);

} // namespace orvel::KeyPress
