#pragma once

#include "app/core/hotkeys/KeyCombo.h"
#include "app/core/hotkeys/ShortcutKey.h"

#include <QString>

#include <optional>

namespace orvel {

// The store of the people's keyboard shortcuts, one KeyCombo per ShortcutKey,
// kept in the standard user defaults and read there on every call.
class HotKeySettingsService {
public:
    virtual ~HotKeySettingsService() = default;

    // Writes the default shortcuts once per step of the product's history;
    // called once at start, before the global hot keys are registered.
    virtual void writeInitialShortcutsIfNeeded() = 0;

    // The stored combination, or none when nothing usable is stored.
    virtual std::optional<KeyCombo> keyCombo(ShortcutKey key) const = 0;
    // Stores the combination; none removes the shortcut.
    virtual void setKeyCombo(const std::optional<KeyCombo>& combo, ShortcutKey key) = 0;
    // Removes every stored shortcut; the defaults are not written again.
    virtual void resetAll() = 0;

    // The symbol form with " + " between its characters ("⌘ + ⇧ + 1").
    virtual std::optional<QString> keyComboDescription(ShortcutKey key) const = 0;
    // The form people read here ("Ctrl+Shift+1").
    virtual std::optional<QString> keyComboText(ShortcutKey key) const = 0;
    // "<text> (<shortcut>)", e.g. "Copy to Clipboard (Ctrl+C)"; the text alone
    // while the shortcut is unset.
    virtual QString shortcutDisplayString(ShortcutKey key, const QString& text) const = 0;
};

} // namespace orvel
