#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <QString>

#include <optional>

namespace orvel {

// The tooltip of a control that a shortcut also works: "<title>  |  <key>"
// with the key as people read it here ("Screenshot  |  S", "Pen  |  Shift+P");
// the title alone without a combination.
QString shortcutToolTip(const QString& title, const std::optional<KeyCombo>& combo);

} // namespace orvel
