/*
 * Builds the text of a control's tooltip from a title and an optional key combination; the
 * overload for a ShortcutKey looks both up and passes them on.
 */
#include "app/core/hotkeys/ShortcutToolTip.h"

#include "app/core/hotkeys/HotKeySettingsService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

QString shortcutToolTip(const QString& title, const std::optional<KeyCombo>& combo)
{
    if (!combo)
        return title;
    return title + QStringLiteral("  |  ") + combo->displayText();
}

QString shortcutToolTip(ShortcutKey key)
{
    const QString settingsName = QStringLiteral("hotkeySettingsService");
    ServiceContainer& container = ServiceContainer::shared();
    // Asked before resolving, so that without a registered settings service the title stands
    // alone.
    const std::optional<KeyCombo> combo = container.isRegistered(settingsName)
        ? container.resolve<HotKeySettingsService>(settingsName)->keyCombo(key)
        : std::nullopt;
    return shortcutToolTip(ShortcutKeys::title(key), combo);
}

} // namespace orvel
