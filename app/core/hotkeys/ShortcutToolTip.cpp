#include "app/core/hotkeys/ShortcutToolTip.h"

namespace orvel {

QString shortcutToolTip(const QString& title, const std::optional<KeyCombo>& combo)
{
    if (!combo)
        return title;
    return title + QStringLiteral("  |  ") + combo->displayText();
}

} // namespace orvel
