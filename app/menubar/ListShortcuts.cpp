#include "app/menubar/ListShortcuts.h"

#include <QHash>
#include <QKeyEvent>

namespace orvel::ListShortcuts {

const std::vector<ShortcutKey>& keys()
{
    static const std::vector<ShortcutKey> list{
        ShortcutKey::editHoveredItem,       ShortcutKey::copyHoveredItem,       ShortcutKey::deleteHoveredItem,
        ShortcutKey::selectHoveredItem,     ShortcutKey::selectAllVisibleItems, ShortcutKey::deleteSelectedItems,
        ShortcutKey::pasteFromPasteboardToItems,
    };
    return list;
}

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
    const auto key = byQtKey.constFind({event.key(), event.modifiers().testFlag(Qt::KeypadModifier)});
    if (key == byQtKey.constEnd())
        return std::nullopt;
    return KeyCombo(HotKeyChars::carbonKeyCode(*key), carbonFlags(modifierFlagsFromQt(event.modifiers())));
}

std::optional<ShortcutKey> match(const HotKeySettingsService& settings, const KeyCombo& combo)
{
    for (ShortcutKey key : keys()) {
        if (settings.keyCombo(key) == combo)
            return key;
    }
    return std::nullopt;
}

} // namespace orvel::ListShortcuts
