/*
 * Keeps shortcuts in the user defaults and turns them into text for the interface. Nothing is
 * cached: the text functions go through keyCombo, which reads and checks the stored object each
 * time. Defaults are written in steps, each guarded by its own flag.
 */
#include "app/core/hotkeys/HotKeySettings.h"

#include "Platform/defaults/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace orvel {

namespace {

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

} // namespace

void HotKeySettings::writeInitialShortcutsIfNeeded()
{
    // Each later step reaches the people whose first start came before the
    // shortcuts it covers existed.
    writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten"), ShortcutKeys::all());
    // A step skips shortcuts that already hold a combination, so overlapping an earlier step does
    // no harm.
    writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten_2"), ShortcutKeys::menuBarListKeys());
    writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten_3"), {ShortcutKey::obfuscateEmails});
    writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten_4"), {ShortcutKey::selectHoveredItem});
    writeDefaults(QStringLiteral("HotKeySettings.initialShortcutsWritten_5"), {ShortcutKey::selectScreenArea});
}

void HotKeySettings::writeDefaults(const QString& flagKey, const std::vector<ShortcutKey>& keys)
{
    // A missing flag counts as not yet written.
    if (defaults().value<bool>(flagKey).value_or(false))
        return;
    for (ShortcutKey key : keys) {
        const std::optional<KeyCombo> defaultCombo = ShortcutKeys::defaultKeyCombo(key);
        // Keeps a combination the person has already chosen.
        if (!defaultCombo || keyCombo(key))
            continue;
        setKeyCombo(defaultCombo, key);
    }
    // Set even if nothing was stored, so a shortcut removed later does not come back at the next
    // start. It comes last, so an interrupted step runs again.
    defaults().setValue(flagKey, true);
}

std::optional<KeyCombo> HotKeySettings::keyCombo(ShortcutKey key) const
{
    const QString defaultsKey = ShortcutKeys::rawValue(key);
    const std::optional<QVariantMap> stored = defaults().value<QVariantMap>(defaultsKey);
    // Unset is a normal state, so it is not logged.
    if (!stored)
        return std::nullopt;
    std::optional<KeyCombo> combo = KeyCombo::fromStoredObject(*stored);
    if (!combo) {
        // Compact JSON keeps the logged object on one line.
        const QString storedText = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*stored)).toJson(QJsonDocument::Compact));
        m_logService->error(ErrorValue(QStringLiteral("The shortcut stored under \"%1\" is not a key combination: %2")
                                           .arg(defaultsKey, storedText)));
    }
    return combo;
}

void HotKeySettings::setKeyCombo(const std::optional<KeyCombo>& combo, ShortcutKey key)
{
    const QString defaultsKey = ShortcutKeys::rawValue(key);
    if (combo)
        defaults().setValue(defaultsKey, combo->storedObject());
    else
        defaults().removeObject(defaultsKey);
}

void HotKeySettings::resetAll()
{
    // The step flags stay set, which is what keeps the defaults from returning.
    for (ShortcutKey key : ShortcutKeys::all())
        defaults().removeObject(ShortcutKeys::rawValue(key));
}

std::optional<QString> HotKeySettings::keyComboDescription(ShortcutKey key) const
{
    const std::optional<KeyCombo> combo = keyCombo(key);
    if (!combo)
        return std::nullopt;
    QStringList characters;
    // Splits the symbol form into characters, so "⌘⇧1" becomes "⌘ + ⇧ + 1".
    for (QChar character : combo->description())
        characters.append(character);
    return characters.join(QStringLiteral(" + "));
}

std::optional<QString> HotKeySettings::keyComboText(ShortcutKey key) const
{
    const std::optional<KeyCombo> combo = keyCombo(key);
    if (!combo)
        return std::nullopt;
    return combo->displayText();
}

QString HotKeySettings::shortcutDisplayString(ShortcutKey key, const QString& text) const
{
    const std::optional<QString> shortcut = keyComboText(key);
    if (!shortcut)
        return text;
    // Both values go in with one call, so a "%2" inside the text is not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(text, *shortcut);
}

} // namespace orvel
