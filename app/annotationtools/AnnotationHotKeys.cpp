#include "app/annotationtools/AnnotationHotKeys.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/core/NotificationNames.h"
#include "app/core/hotkeys/WindowShortcut.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"

#include <array>

namespace orvel {

namespace {

using Action = void (*)(AnnotationViewController&);

template<AnnotationMode mode>
void chooseTool(AnnotationViewController& layer)
{
    // The scene picks the tool and starts annotating. Unlike a second click
    // on the palette's button, the key of the tool in use keeps it: a key
    // selects, so pressing it again never leaves the next drag to the selection.
    if (AnnotationViewControllerDelegate* delegate = layer.delegate())
        delegate->selectAnnotationMode(mode);
}

template<void (AnnotationActionsDelegate::*action)()>
void runSceneAction(AnnotationViewController& layer)
{
    if (AnnotationActionsDelegate* actions = layer.actionsDelegate())
        (actions->*action)();
}

struct ShortcutAction {
    ShortcutKey shortcut;
    Action action;
};

// In registration order: for one combination the later entry wins.
constexpr std::array shortcutActions{
    ShortcutAction{ShortcutKey::annotationTypeArrow, chooseTool<AnnotationMode::arrow>},
    ShortcutAction{ShortcutKey::annotationTypeRectangle, chooseTool<AnnotationMode::rectangle>},
    ShortcutAction{ShortcutKey::annotationTypePen, chooseTool<AnnotationMode::pen>},
    ShortcutAction{ShortcutKey::annotationTypeText, chooseTool<AnnotationMode::text>},
    ShortcutAction{ShortcutKey::annotationTypeObfuscate, chooseTool<AnnotationMode::credentials>},
    ShortcutAction{ShortcutKey::annotationTypeHightlight, chooseTool<AnnotationMode::highlight>},
    ShortcutAction{ShortcutKey::annotationTypeNumber, chooseTool<AnnotationMode::number>},
    ShortcutAction{ShortcutKey::makeScreencast, runSceneAction<&AnnotationActionsDelegate::captureButtonPressed>},
    ShortcutAction{ShortcutKey::copyToPasteboard, runSceneAction<&AnnotationActionsDelegate::copyScreenshotByShortcut>},
    ShortcutAction{ShortcutKey::deleteAnnotation, [](AnnotationViewController& layer) { layer.deleteSelectedAnnotation(); }},
    ShortcutAction{ShortcutKey::undoAnnotation, [](AnnotationViewController& layer) { layer.undo(); }},
    ShortcutAction{ShortcutKey::redoAnnotation, [](AnnotationViewController& layer) { layer.redo(); }},
    ShortcutAction{ShortcutKey::pinWindow, runSceneAction<&AnnotationActionsDelegate::pinSelectionByShortcut>},
    ShortcutAction{ShortcutKey::copyText, runSceneAction<&AnnotationActionsDelegate::recognizeTextInSelection>},
};

} // namespace

AnnotationHotKeys::AnnotationHotKeys(AnnotationViewController& layer) : m_layer(layer) {}

AnnotationHotKeys::~AnnotationHotKeys() = default;

void AnnotationHotKeys::registerHotKeys(QWidget* owner)
{
    assertMainThread("AnnotationHotKeys::registerHotKeys");
    // The earlier keys go first, so that a key of the new set is never
    // served by the old one.
    m_hotKeys.reset();
    m_owner = owner;
    m_hotKeys = makeHotKeys(owner);
    if (!m_settingsObservation.isActive())
        m_settingsObservation = NotificationCenter::defaultCenter().addObserver(
            NotificationNames::hotKeysSettingsWereUpdated, [this](const Notification&) { hotKeysSettingsWereUpdated(); });
}

void AnnotationHotKeys::unregisterHotKeys()
{
    m_logService->debug(QStringLiteral("Unregister hot keys"));
    m_settingsObservation.cancel();
    m_hotKeys.reset();
}

void AnnotationHotKeys::hotKeysSettingsWereUpdated()
{
    // Posted by the settings window on the main thread, where the keys live.
    if (m_hotKeys)
        registerHotKeys(m_owner);
}

std::vector<std::unique_ptr<WindowShortcut>> AnnotationHotKeys::makeHotKeys(QWidget* owner) const
{
    std::vector<std::unique_ptr<WindowShortcut>> hotKeys;
    AnnotationViewController* layer = &m_layer;
    // A key's action may close the scene and with it these keys; the layer
    // outlives every key it owns, so the actions hold it directly.
    if (const std::optional<KeyCombo> secondRedo =
            ShortcutKeys::secondRedoKeyCombo(m_hotKeySettings->keyCombo(ShortcutKey::redoAnnotation)))
        hotKeys.push_back(std::make_unique<WindowShortcut>(*secondRedo, owner, [layer] { layer->redo(); }));
    for (const ShortcutAction& entry : shortcutActions) {
        const std::optional<KeyCombo> combo = m_hotKeySettings->keyCombo(entry.shortcut);
        if (!combo)
            continue;
        hotKeys.push_back(std::make_unique<WindowShortcut>(*combo, owner, [layer, action = entry.action] {
            action(*layer);
        }));
    }
    const std::vector<AnnotationColor>& colours = m_layer.annotationColors();
    for (std::size_t position = 0; position < colours.size(); ++position) {
        hotKeys.push_back(std::make_unique<WindowShortcut>(KeyCombo(colours[position].hotkey, ModifierFlags{}), owner,
                                                           [layer, index = int(position)] { layer->selectColor(index); }));
    }
    return hotKeys;
}

} // namespace orvel
