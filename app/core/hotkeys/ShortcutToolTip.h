#pragma once

#include "app/core/hotkeys/KeyCombo.h"
#include "app/core/hotkeys/ShortcutKey.h"

#include <QString>

#include <optional>

namespace orvel {

// The tooltip of a control that a shortcut also works: "<title>  |  <key>"
// with the key as people read it here ("Screenshot  |  S", "Pen  |  Shift+P");
// the title alone without a combination.
QString shortcutToolTip(const QString& title, const std::optional<KeyCombo>& combo);
// The same for the control of that shortcut, with its title and the key as
// stored now (the title alone where no shortcut settings are kept).
QString shortcutToolTip(ShortcutKey key);

} // namespace orvel
