#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <vector>

namespace orvel {

// Stores each shortcut under its ShortcutKey raw value as the object
// {"carbonKeyCode": n, "carbonModifiers": m}. An object that is not a valid
// combination is logged and reads as unset; a value of another type reads as
// unset without a log line.
class HotKeySettings final : public HotKeySettingsService {
public:

    void writeInitialShortcutsIfNeeded() override;
    // One step of the default writing: unless the Boolean under flagKey is
    // true, stores the default of every listed shortcut that has one and holds
    // no valid combination, then sets the flag.
    void writeDefaults(const QString& flagKey, const std::vector<ShortcutKey>& keys);

    std::optional<KeyCombo> keyCombo(ShortcutKey key) const override;
    void setKeyCombo(const std::optional<KeyCombo>& combo, ShortcutKey key) override;
    void resetAll() override;

    std::optional<QString> keyComboDescription(ShortcutKey key) const override;
    std::optional<QString> keyComboText(ShortcutKey key) const override;
    QString shortcutDisplayString(ShortcutKey key, const QString& text) const override;

private:
    Injected<LogService> m_logService {QStringLiteral("logService")};
};

} // namespace orvel
