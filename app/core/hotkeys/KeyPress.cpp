#include "app/core/hotkeys/KeyPress.h"

#include "Platform/hotkeys/KeySymbols.h"

#include <QHash>
#include <QKeyEvent>

namespace orvel::KeyPress {

namespace {

std::optional<HotKeyChar> keyOfKeysym(quint32 keysym)
{
    for (HotKeyChar key : HotKeyChars::all()) {
        if (HotKeyChars::x11Keysym(key) == keysym)
            return key;
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyCombo> keyCombo(const QKeyEvent& event)
{
    // Qt key and keypad flag to the key, built once.
    static const QHash<QPair<int, bool>, HotKeyChar> byQtKey = [] {
        QHash<QPair<int, bool>, HotKeyChar> table;
        for (HotKeyChar key : HotKeyChars::all()) {
            if (const std::optional<Qt::Key> qtKey = HotKeyChars::qtKey(key))
                table.insert({int(*qtKey), HotKeyChars::isKeypadKey(key)}, key);
        }
        return table;
    }();
    const std::uint32_t modifiers = carbonFlags(modifierFlagsFromQt(event.modifiers()));
    const auto key = byQtKey.constFind({event.key(), event.modifiers().testFlag(Qt::KeypadModifier)});
    if (key != byQtKey.constEnd())
        return KeyCombo(HotKeyChars::carbonKeyCode(*key), modifiers);
    // With Shift, Qt names what the key types; the combination is of the key
    // itself, as it is grabbed.
    if (!event.modifiers().testFlag(Qt::ShiftModifier))
        return std::nullopt;
    const std::optional<quint32> unshifted = KeySymbols::unshifted(event.nativeScanCode());
    const std::optional<HotKeyChar> unshiftedKey = unshifted ? keyOfKeysym(*unshifted) : std::nullopt;
    if (!unshiftedKey)
        return std::nullopt;
    return KeyCombo(HotKeyChars::carbonKeyCode(*unshiftedKey), modifiers);
}

} // namespace orvel::KeyPress
