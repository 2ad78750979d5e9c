/*
 * Describes each shortcut once, in a compile-time table: its raw name, its title and the
 * combination it starts with. Lookups by key index the table directly, which works only while the
 * rows stand in enum order, and the static asserts hold the build to that. Lookup by raw name
 * scans the rows instead. The lists at the end sort shortcuts into groups; their order is written
 * by hand and does not come from the table.
 */
#include "app/core/hotkeys/ShortcutKey.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <array>
#include <string_view>

namespace orvel {

namespace {

constexpr std::uint32_t none = 0;
// Command is the Ctrl key on this platform: cmd | shift is 0x100 | 0x200 = 0x300 and is shown as
// Ctrl+Shift.
constexpr std::uint32_t cmd = CarbonModifier::command;
constexpr std::uint32_t option = CarbonModifier::option;
constexpr std::uint32_t shift = CarbonModifier::shift;

struct ShortcutDefault {
    HotKeyChar key;
    std::uint32_t carbonModifiers;
};

struct ShortcutFacts {
    ShortcutKey key;
    // Given out by rawValue and matched by fromRawValue, so after a change here, text holding the
    // old string finds no shortcut.
    std::string_view rawValue;
    std::string_view title; // a localisation key, or the English text itself
    bool titleIsLiteral;
    // Empty where a shortcut starts without keys, as toggleMenuBar does; that differs from a
    // default with modifiers none, such as plain Tab for pinWindow.
    std::optional<ShortcutDefault> defaultCombo;
};

// One row per shortcut, in declaration order.
constexpr std::array<ShortcutFacts, 40> shortcutTable {{
    {ShortcutKey::selectShortcut, "selectShortcut", "hotkey_title_select_screen_area", false, ShortcutDefault{HotKeyChar::one, cmd | shift}},
    {ShortcutKey::toggleMenuBar, "toggleMenuBar", "hotkey_title_toggle_menu_popover", false, std::nullopt},
    {ShortcutKey::makeScreencast, "makeScreencast", "hotkey_title_make_screencapture", false, ShortcutDefault{HotKeyChar::return_, none}},
    {ShortcutKey::copyToPasteboard, "copyToPasteboard", "hotkey_title_copy_to_pasteboard", false, ShortcutDefault{HotKeyChar::c, cmd}},
    {ShortcutKey::pinWindow, "pinWindow", "hotkey_title_pin_window", false, ShortcutDefault{HotKeyChar::tab, none}},
    {ShortcutKey::captureWindow, "captureWindow", "hotkey_title_capture_window", false, ShortcutDefault{HotKeyChar::two, cmd | shift}},
    {ShortcutKey::recordWindow, "recordWindow", "hotkey_title_record_window", false, ShortcutDefault{HotKeyChar::two, option | shift}},
    {ShortcutKey::capturePreviousArea, "capturePreviousArea", "hotkey_capture_previous_selection", false, std::nullopt},
    {ShortcutKey::selectScreenArea, "selectScreenArea", "Present screen selection area", true, ShortcutDefault{HotKeyChar::six, cmd | shift}},
    {ShortcutKey::editHoveredItem, "editHoveredItem", "hotkey_menubar_edit_hovered", false, ShortcutDefault{HotKeyChar::e, none}},
    {ShortcutKey::copyHoveredItem, "copyHoveredItem", "hotkey_menubar_copy_hovered", false, ShortcutDefault{HotKeyChar::c, none}},
    {ShortcutKey::deleteHoveredItem, "deleteHoveredItem", "hotkey_menubar_delete_hovered", false, ShortcutDefault{HotKeyChar::d, none}},
    {ShortcutKey::selectHoveredItem, "selectHoveredItem", "hotkey_menubar_select_hovered", false, ShortcutDefault{HotKeyChar::space, none}},
    {ShortcutKey::selectAllVisibleItems, "selectAllVisibleItems", "hotkey_menubar_select_allvisibleItems", false, ShortcutDefault{HotKeyChar::a, cmd}},
    {ShortcutKey::deleteSelectedItems, "deleteSelectedItems", "hotkey_menubar_delete_selectedItems", false, ShortcutDefault{HotKeyChar::d, cmd}},
    {ShortcutKey::pasteFromPasteboardToItems, "pasteFromPasteboardToItems", "hotkey_menubar_paste_from_clipboard", false, ShortcutDefault{HotKeyChar::v, cmd}},
    {ShortcutKey::closeImageEditorWindow, "closeImageEditorWindow", "hotkey_title_close_and_save", false, ShortcutDefault{HotKeyChar::w, cmd}},
    {ShortcutKey::closeImageEditorWindowAndSave, "closeImageEditorWindowAndSave", "hotkey_title_close_start_upload", false, ShortcutDefault{HotKeyChar::return_, none}},
    {ShortcutKey::closeImageEditorWindowWithoutSaving, "closeImageEditorWindowWithoutSaving", "hotkey_title_close_window", false, ShortcutDefault{HotKeyChar::escape, none}},
    {ShortcutKey::copyText, "copyText", "hotkey_copy_text", false, ShortcutDefault{HotKeyChar::t, cmd}},
    {ShortcutKey::obfuscateEmails, "obfuscateEmails", "obfuscate_emails_hotkey", false, ShortcutDefault{HotKeyChar::e, none}},
    {ShortcutKey::screenshotMode, "screenshotMode", "hotkey_screenshot_mode", false, ShortcutDefault{HotKeyChar::s, none}},
    {ShortcutKey::screencastMode, "screencastMode", "hotkey_screencast_mode", false, ShortcutDefault{HotKeyChar::v, none}},
    {ShortcutKey::gifMode, "gifMode", "hotkey_gif_mode", false, ShortcutDefault{HotKeyChar::g, none}},
    {ShortcutKey::webcamToggle, "webcamToggle", "hotkey_toggle_webcam", false, ShortcutDefault{HotKeyChar::w, none}},
    {ShortcutKey::microphoneToggle, "microphoneToggle", "hotkey_toggle_microphone", false, ShortcutDefault{HotKeyChar::m, none}},
    {ShortcutKey::stopScreencast, "stopScreencast", "hotkey_stop_screencast", false, ShortcutDefault{HotKeyChar::period, cmd}},
    {ShortcutKey::stopScreencastAndTrim, "stopScreencastAndTrim", "hotkey_stop_trim_screencast", false, ShortcutDefault{HotKeyChar::period, cmd | shift}},
    {ShortcutKey::pauseScreencast, "pauseScreencast", "hotkey_pause_screencast", false, ShortcutDefault{HotKeyChar::p, cmd}},
    {ShortcutKey::takeFullScreenScreenshot, "takeFullScreenScreenshot", "hotkey_full_screen_screenshot", false, std::nullopt},
    {ShortcutKey::deleteAnnotation, "deleteAnnotation", "hotkey_delete_annotation", false, ShortcutDefault{HotKeyChar::delete_, none}},
    {ShortcutKey::undoAnnotation, "undoAnnotation", "hotkey_undo_annotation", false, ShortcutDefault{HotKeyChar::z, cmd}},
    {ShortcutKey::redoAnnotation, "redoAnnotation", "hotkey_redo_annotation", false, ShortcutDefault{HotKeyChar::y, cmd}},
    {ShortcutKey::annotationTypeArrow, "annotationTypeArrow", "hotkey_annotation_arrow", false, ShortcutDefault{HotKeyChar::a, none}},
    {ShortcutKey::annotationTypeRectangle, "annotationTypeRectangle", "hotkey_annotation_rectangle", false, ShortcutDefault{HotKeyChar::r, none}},
    {ShortcutKey::annotationTypePen, "annotationTypePen", "hotkey_annotation_pen", false, ShortcutDefault{HotKeyChar::p, none}},
    {ShortcutKey::annotationTypeText, "annotationTypeText", "hotkey_annotation_text", false, ShortcutDefault{HotKeyChar::t, none}},
    {ShortcutKey::annotationTypeObfuscate, "annotationTypeObfuscate", "hotkey_annotation_obfuscate", false, ShortcutDefault{HotKeyChar::o, none}},
    {ShortcutKey::annotationTypeHightlight, "annotationTypeHightlight", "hotkey_annotation_highlight", false, ShortcutDefault{HotKeyChar::h, none}},
    {ShortcutKey::annotationTypeNumber, "annotationTypeNumber", "hotkey_annotation_number", false, ShortcutDefault{HotKeyChar::n, none}},
}};

// Compares each row's key with its position at compile time. Swapping two rows fails it, and so
// does leaving one out: the array keeps its 40 elements, and the unfilled last one gets key value
// 0, which is not 39.
constexpr bool tableFollowsDeclarationOrder()
{
    for (std::size_t index = 0; index < shortcutTable.size(); ++index) {
        if (static_cast<std::size_t>(shortcutTable[index].key) != index)
            return false;
    }
    return true;
}
static_assert(tableFollowsDeclarationOrder());
// Together with the check above this fixes annotationTypeNumber at value 39. A shortcut added
// after it needs a row, a larger array size and its name here.
static_assert(shortcutTable.back().key == ShortcutKey::annotationTypeNumber);

const ShortcutFacts& facts(ShortcutKey key)
{
    return shortcutTable[static_cast<std::size_t>(key)];
}

// The length is passed along because a string_view need not end in a null. Latin-1 takes each byte
// as one character, so table strings must stay within ASCII to come out as typed.
QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

namespace ShortcutKeys {

const std::vector<ShortcutKey>& all()
{
    static const std::vector<ShortcutKey> keys = [] {
        std::vector<ShortcutKey> list;
        for (const ShortcutFacts& row : shortcutTable)
            list.push_back(row.key);
        return list;
    }();
    return keys;
}

QString rawValue(ShortcutKey key)
{
    return toQString(facts(key).rawValue);
}

// Compares exactly, case included, without building a QString per row. Text that names no shortcut
// gives none, which the caller has to handle.
std::optional<ShortcutKey> fromRawValue(const QString& text)
{
    for (const ShortcutFacts& row : shortcutTable) {
        if (text == QLatin1StringView(row.rawValue.data(), qsizetype(row.rawValue.size())))
            return row.key;
    }
    return std::nullopt;
}

QString title(ShortcutKey key)
{
    // Only selectScreenArea holds its English text directly; the other titles are keys that
    // Strings::text resolves, so the flag must match what the row's title contains.
    const ShortcutFacts& row = facts(key);
    return row.titleIsLiteral ? toQString(row.title) : Strings::text(toQString(row.title));
}

// stopScreencastAndTrim yields the Carbon code of the period key with bits 0x300;
// takeFullScreenScreenshot has no default and yields none, so the caller must test the result.
std::optional<KeyCombo> defaultKeyCombo(ShortcutKey key)
{
    const std::optional<ShortcutDefault>& combo = facts(key).defaultCombo;
    if (!combo)
        return std::nullopt;
    return KeyCombo(HotKeyChars::carbonKeyCode(combo->key), combo->carbonModifiers);
}

// Offers Ctrl+Shift+Z as a further redo combination beside the one in use. With the default Ctrl+Y
// it returns Ctrl+Shift+Z; if redo is already Ctrl+Shift+Z it returns none, which avoids the same
// combination twice. A redo without keys gets no second one either.
std::optional<KeyCombo> secondRedoKeyCombo(const std::optional<KeyCombo>& redo)
{
    const KeyCombo shiftedUndo(HotKeyChars::carbonKeyCode(HotKeyChar::z), cmd | shift);
    if (!redo || *redo == shiftedUndo)
        return std::nullopt;
    return shiftedUndo;
}

// Three of these start without a default: toggleMenuBar, takeFullScreenScreenshot and
// capturePreviousArea. The other four defaults differ from each other, which matters once they are
// registered together: HotKeysController drops an earlier hot key of the same combination.
const std::vector<ShortcutKey>& globalKeys()
{
    static const std::vector<ShortcutKey> keys {
        ShortcutKey::selectShortcut, ShortcutKey::captureWindow, ShortcutKey::recordWindow,
        ShortcutKey::toggleMenuBar, ShortcutKey::takeFullScreenScreenshot, ShortcutKey::capturePreviousArea,
        ShortcutKey::selectScreenArea,
    };
    return keys;
}

// closeImageEditorWindowWithoutSaving is in the table but in none of the five group lists, so code
// that must reach every shortcut has to walk all() instead.
const std::vector<ShortcutKey>& imageEditorKeys()
{
    static const std::vector<ShortcutKey> keys {
        ShortcutKey::closeImageEditorWindow, ShortcutKey::closeImageEditorWindowAndSave, ShortcutKey::copyText,
        ShortcutKey::obfuscateEmails,
    };
    return keys;
}

// Defaults are unique within a group but repeat across groups: plain Return belongs to
// makeScreencast here and to closeImageEditorWindowAndSave in the editor list. A combination alone
// therefore does not identify a shortcut; the group must be known too.
const std::vector<ShortcutKey>& captureKeys()
{
    static const std::vector<ShortcutKey> keys {
        ShortcutKey::makeScreencast, ShortcutKey::copyToPasteboard, ShortcutKey::pinWindow,
        ShortcutKey::screenshotMode, ShortcutKey::screencastMode, ShortcutKey::gifMode,
        ShortcutKey::webcamToggle, ShortcutKey::microphoneToggle, ShortcutKey::pauseScreencast,
        ShortcutKey::stopScreencast, ShortcutKey::stopScreencastAndTrim,
    };
    return keys;
}

const std::vector<ShortcutKey>& annotationKeys()
{
    static const std::vector<ShortcutKey> keys {
        ShortcutKey::deleteAnnotation, ShortcutKey::undoAnnotation, ShortcutKey::redoAnnotation,
        ShortcutKey::annotationTypeArrow, ShortcutKey::annotationTypeRectangle, ShortcutKey::annotationTypePen,
        ShortcutKey::annotationTypeText, ShortcutKey::annotationTypeObfuscate, ShortcutKey::annotationTypeHightlight,
        ShortcutKey::annotationTypeNumber,
    };
    return keys;
}

// Plain D and Ctrl+D are separate defaults here, for deleteHoveredItem and deleteSelectedItems:
// only the modifier bits, 0 against 0x100, tell them apart.
const std::vector<ShortcutKey>& menuBarListKeys()
{
    static const std::vector<ShortcutKey> keys {
        ShortcutKey::editHoveredItem, ShortcutKey::copyHoveredItem, ShortcutKey::deleteHoveredItem,
        ShortcutKey::selectHoveredItem, ShortcutKey::selectAllVisibleItems, ShortcutKey::deleteSelectedItems,
        ShortcutKey::pasteFromPasteboardToItems,
    };
    return keys;
}

} // namespace ShortcutKeys

} // namespace orvel
