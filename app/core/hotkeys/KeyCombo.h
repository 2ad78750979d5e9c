#pragma once

#include "app/core/hotkeys/HotKeyChar.h"
#include "app/core/hotkeys/ModifierFlags.h"

#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace orvel {

// A shortcut as it is stored and registered: a Carbon virtual key code and
// Carbon modifier bits. Both are kept exactly as given, also when the code
// names no known key.
class KeyCombo {
public:
    KeyCombo(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers);
    KeyCombo(HotKeyChar key, ModifierFlags modifiers);

    std::uint32_t carbonKeyCode() const { return m_carbonKeyCode; }
    void setCarbonKeyCode(std::uint32_t code) { m_carbonKeyCode = code; }
    std::uint32_t carbonModifiers() const { return m_carbonModifiers; }
    void setCarbonModifiers(std::uint32_t bits) { m_carbonModifiers = bits; }

    // The key of the code, or none; setting none stores key code 0.
    std::optional<HotKeyChar> keyChar() const;
    void setKeyChar(std::optional<HotKeyChar> key);

    ModifierFlags modifiers() const;
    void setModifiers(ModifierFlags flags);

    // The symbol form: modifier symbols in the order ⌘⌥⌃⇧, then the key's
    // raw value, or "?" for a code that names no key ("⌘⇧1", "space").
    QString description() const;

    // The form shown to people here: modifier names and the key's name
    // joined by "+" ("Ctrl+Shift+1", "Return"), "?" for an unknown key.
    QString displayText() const;

    // The stored object {"carbonKeyCode": n, "carbonModifiers": m}.
    QVariantMap storedObject() const;
    // None unless both entries are present and hold unsigned 32-bit numbers.
    static std::optional<KeyCombo> fromStoredObject(const QVariantMap& object);

    bool operator==(const KeyCombo&) const = default;

private:
    std::uint32_t m_carbonKeyCode;
    std::uint32_t m_carbonModifiers;
};

} // namespace orvel
