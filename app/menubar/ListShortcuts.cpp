/*
 * Looks a typed combination up in a fixed, ordered table, asking the settings for each entry's
 * current combination in turn.
 */
#include "app/menubar/ListShortcuts.h"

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

// When two list shortcuts share a combination, the earlier in keys() wins: editHoveredItem beats
// copyHoveredItem.
std::optional<ShortcutKey> match(const HotKeySettingsService& settings, const KeyCombo& combo)
{
    for (ShortcutKey key : keys()) {
        if (settings.keyCombo(key) == combo)
            return key;
    }
    return std::nullopt;
}

} // namespace orvel::ListShortcuts
