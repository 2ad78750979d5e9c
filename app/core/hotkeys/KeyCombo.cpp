/*
 * Converts a shortcut between its two stored numbers and the forms other code works with: a key,
 * modifier flags, text and a stored map. The numbers are the only state, and each getter derives
 * its answer from them anew, so a setter has nothing else to update.
 */
#include "app/core/hotkeys/KeyCombo.h"

#include "Platform/defaults/StoredValue.h"

#include <QStringList>

namespace orvel {

namespace {

// Both writing and reading use these names; a changed name makes shortcuts stored earlier read as
// none.
const QString carbonKeyCodeEntry = QStringLiteral("carbonKeyCode");
const QString carbonModifiersEntry = QStringLiteral("carbonModifiers");

} // namespace

KeyCombo::KeyCombo(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers)
    : m_carbonKeyCode(carbonKeyCode), m_carbonModifiers(carbonModifiers)
{
}

KeyCombo::KeyCombo(HotKeyChar key, ModifierFlags modifiers)
    : KeyCombo(HotKeyChars::carbonKeyCode(key), carbonFlags(modifiers))
{
}

std::optional<HotKeyChar> KeyCombo::keyChar() const
{
    return HotKeyChars::fromCarbonKeyCode(m_carbonKeyCode);
}

void KeyCombo::setKeyChar(std::optional<HotKeyChar> key)
{
    m_carbonKeyCode = key ? HotKeyChars::carbonKeyCode(*key) : 0;
}

ModifierFlags KeyCombo::modifiers() const
{
    return modifierFlagsFromCarbon(m_carbonModifiers);
}

// Lossy for flags without a Carbon bit: command with numericPad is stored as 0x100, and
// modifiers() then gives command alone.
void KeyCombo::setModifiers(ModifierFlags flags)
{
    m_carbonModifiers = carbonFlags(flags);
}

QString KeyCombo::description() const
{
    QString text;
    for (ShortcutModifier modifier : ShortcutModifiers::from(modifiers()))
        text += ShortcutModifiers::symbol(modifier);
    const std::optional<HotKeyChar> key = keyChar();
    return text + (key ? HotKeyChars::rawValue(*key) : QStringLiteral("?"));
}

QString KeyCombo::displayText() const
{
    QStringList parts;
    for (ShortcutModifier modifier : ShortcutModifiers::from(modifiers()))
        parts.append(ShortcutModifiers::name(modifier));
    const std::optional<HotKeyChar> key = keyChar();
    parts.append(key ? HotKeyChars::displayName(*key) : QStringLiteral("?"));
    return parts.join(QLatin1Char('+'));
}

QVariantMap KeyCombo::storedObject() const
{
    return {
        {carbonKeyCodeEntry, StoredValue<std::uint32_t>::write(m_carbonKeyCode)},
        {carbonModifiersEntry, StoredValue<std::uint32_t>::write(m_carbonModifiers)},
    };
}

std::optional<KeyCombo> KeyCombo::fromStoredObject(const QVariantMap& object)
{
    const std::optional<std::uint32_t> code = StoredValue<std::uint32_t>::read(object.value(carbonKeyCodeEntry));
    const std::optional<std::uint32_t> modifierBits = StoredValue<std::uint32_t>::read(object.value(carbonModifiersEntry));
    // Tests for presence, not for zero: a shortcut without modifiers stores 0 and still loads.
    if (!code || !modifierBits)
        return std::nullopt;
    return KeyCombo(*code, *modifierBits);
}

} // namespace orvel
