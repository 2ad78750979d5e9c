#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// Every shortcut people can configure. The raw value (the case name) is also
// the user-defaults key under which the shortcut is stored.
enum class ShortcutKey {
    selectShortcut,
    toggleMenuBar,
    makeScreencast,
    copyToPasteboard,
    pinWindow,
    captureWindow,
    recordWindow,
    capturePreviousArea,
    selectScreenArea,
    editHoveredItem,
    copyHoveredItem,
    deleteHoveredItem,
    selectHoveredItem,
    selectAllVisibleItems,
    deleteSelectedItems,
    pasteFromPasteboardToItems,
    closeImageEditorWindow,
    closeImageEditorWindowAndSave,
    closeImageEditorWindowWithoutSaving,
    copyText,
    obfuscateEmails,
    screenshotMode,
    screencastMode,
    gifMode,
    webcamToggle,
    microphoneToggle,
    stopScreencast,
    stopScreencastAndTrim,
    pauseScreencast,
    takeFullScreenScreenshot,
    deleteAnnotation,
    undoAnnotation,
    redoAnnotation,
    annotationTypeArrow,
    annotationTypeRectangle,
    annotationTypePen,
    annotationTypeText,
    annotationTypeObfuscate,
    annotationTypeHightlight,
    annotationTypeNumber,
};

namespace ShortcutKeys {

// All 40 shortcuts, in declaration order.
const std::vector<ShortcutKey>& all();

QString rawValue(ShortcutKey key);
std::optional<ShortcutKey> fromRawValue(const QString& text);

// The shortcut's title as shown to people.
QString title(ShortcutKey key);

// The combination a shortcut gets on first start; none for the shortcuts
// that stay unset until people choose one.
std::optional<KeyCombo> defaultKeyCombo(ShortcutKey key);

// Ctrl+Shift+Z, with which most programs here redo, redoes beside the redo
// shortcut as set (Ctrl+Y at first); none while redo is unset or is that
// key. Tables register it before the shortcuts, so that a shortcut set to
// it keeps it.
std::optional<KeyCombo> secondRedoKeyCombo(const std::optional<KeyCombo>& redo);

// The groups of shortcuts that can be active at the same time, in the order
// the settings window lists them.
const std::vector<ShortcutKey>& globalKeys();
const std::vector<ShortcutKey>& imageEditorKeys();
const std::vector<ShortcutKey>& captureKeys();
const std::vector<ShortcutKey>& annotationKeys();
const std::vector<ShortcutKey>& menuBarListKeys();

} // namespace ShortcutKeys

} // namespace orvel
