/*
 * Maps key presses in the editor to calls on its delegate through a table built from the hot key
 * settings and the annotation colours. registerHotKeys() fills the table and has it rebuilt
 * whenever the settings change; handle() looks a press up and runs the action found. The order in
 * which entries are added matters, because it settles which action wins when two share a
 * combination.
 */
#include "app/editor/view/ImageEditorHotKeys.h"

#include "app/annotationtools/AnnotationModeTraits.h"
#include "app/core/NotificationNames.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/settings/AnnotationModes.h"

#include "Platform/notifications/NotificationCenter.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace orvel {

namespace {

using DelegateAction = void (ImageEditorHotKeysDelegate::*)();

struct ShortcutAction {
    ShortcutKey shortcut;
    DelegateAction action;
};

// After the tools, in registration order.
constexpr std::array shortcutActions{
    ShortcutAction{ShortcutKey::undoAnnotation, &ImageEditorHotKeysDelegate::undo},
    ShortcutAction{ShortcutKey::redoAnnotation, &ImageEditorHotKeysDelegate::redo},
    ShortcutAction{ShortcutKey::deleteAnnotation, &ImageEditorHotKeysDelegate::deleteSelectedAnnotation},
    ShortcutAction{ShortcutKey::copyToPasteboard, &ImageEditorHotKeysDelegate::copyToClipboard},
    ShortcutAction{ShortcutKey::closeImageEditorWindowWithoutSaving, &ImageEditorHotKeysDelegate::closeWithoutGenerating},
    ShortcutAction{ShortcutKey::closeImageEditorWindow, &ImageEditorHotKeysDelegate::closeWithShortcut},
    ShortcutAction{ShortcutKey::closeImageEditorWindowAndSave, &ImageEditorHotKeysDelegate::closeAndUploadWithShortcut},
    ShortcutAction{ShortcutKey::copyText, &ImageEditorHotKeysDelegate::copyText},
    ShortcutAction{ShortcutKey::obfuscateEmails, &ImageEditorHotKeysDelegate::toggleRedactEmails},
};

// The modifiers a combination can hold; others (a group switch) do not count.
constexpr Qt::KeyboardModifiers relevantModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

} // namespace

// Only a reference is kept, so the delegate has to outlive this object and the actions in its
// table.
ImageEditorHotKeys::ImageEditorHotKeys(ImageEditorHotKeysDelegate& delegate) : m_delegate(delegate) {}

void ImageEditorHotKeys::registerHotKeys()
{
    m_entries = makeEntries();
    // Calling this again rebuilds the table but does not add a second observer, which would
    // rebuild and notify twice.
    if (!m_settingsObservation.isActive())
        m_settingsObservation = NotificationCenter::defaultCenter().addObserver(
            NotificationNames::hotKeysSettingsWereUpdated, [this](const Notification&) {
                // The table is replaced before the delegate is told, so the new combinations
                // already work when it reacts.
                m_entries = makeEntries();
                m_delegate.hotKeysDidUpdate();
            });
}

bool ImageEditorHotKeys::handle(const QKeyEvent& event) const
{
    const QKeyCombination pressed(event.modifiers() & relevantModifiers, Qt::Key(event.key()));
    // Searches from the back, so the entry added last wins: an undo key that equals a tool's or a
    // colour's key means undo.
    const auto match = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                    [&](const Entry& entry) { return entry.press == pressed; });
    if (match == m_entries.rend())
        return false;
    // The action may end the editor and this table with it.
    const auto action = match->action;
    action();
    return true;
}

std::vector<ImageEditorHotKeys::Entry> ImageEditorHotKeys::makeEntries() const
{
    std::vector<Entry> entries;
    // The actions capture this pointer and not the hot keys object, so a copied action can still
    // run after the object is gone.
    ImageEditorHotKeysDelegate* delegate = &m_delegate;
    // A shortcut that is unset, or that has no equivalent key press, gets no entry and so can
    // never match.
    auto add = [&](const std::optional<KeyCombo>& combo, std::function<void()> action) {
        if (!combo)
            return;
        if (const auto press = WindowShortcut::keyPress(*combo))
            entries.push_back({*press, std::move(action)});
    };
    // Added first, the derived second redo combination gives way to anything the user has assigned
    // to the same keys.
    add(ShortcutKeys::secondRedoKeyCombo(m_hotKeySettings->keyCombo(ShortcutKey::redoAnnotation)),
        [delegate] { delegate->redo(); });
    const std::vector<AnnotationColor>& colours = m_delegate.annotationColors();
    // The position is captured by value, as the action runs long after the loop; it is an index
    // into the colours as they were when the table was built.
    for (std::size_t position = 0; position < colours.size(); ++position)
        add(KeyCombo(colours[position].hotkey, ModifierFlags{}),
            [delegate, position] { delegate->selectAnnotationColor(int(position)); });
    for (AnnotationMode mode : AnnotationModes::allCases)
        add(m_hotKeySettings->keyCombo(AnnotationModes::shortcutKey(mode)),
            [delegate, mode] { delegate->selectAnnotationMode(mode); });
    for (const ShortcutAction& entry : shortcutActions)
        add(m_hotKeySettings->keyCombo(entry.shortcut), [delegate, action = entry.action] { (delegate->*action)(); });
    return entries;
}

} // namespace orvel
