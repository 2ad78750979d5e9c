#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

class AnnotationViewController;
class WindowShortcut;

// The keys of the annotation layer over the capture scene: the seven tools,
// the scene's capture, copy, delete, undo, redo, pin and text-recognition
// actions, each with the combination people stored for it (a shortcut
// without one is left out), and then each colour's own plain key. Among
// keys with one combination the later wins, so a colour key beats a
// shortcut on the same plain key. They work in the owner's windows only,
// never taking a key from other programs. While registered they follow
// changes of the stored combinations. Main thread.
class AnnotationHotKeys {
public:
    explicit AnnotationHotKeys(AnnotationViewController& layer);
    ~AnnotationHotKeys();

    AnnotationHotKeys(const AnnotationHotKeys&) = delete;
    AnnotationHotKeys& operator=(const AnnotationHotKeys&) = delete;

    // Replaces the keys registered before, whatever their owner.
    void registerHotKeys(QWidget* owner);
    void unregisterHotKeys();
    bool isRegistered() const { return m_hotKeys.has_value(); }

private:
    // The shortcuts that have a combination, in the table's order, then the
    // colour keys in the palette's order.
    std::vector<std::unique_ptr<WindowShortcut>> makeHotKeys(QWidget* owner) const;
    // Rebuilds the set for the same owner after people changed a combination.
    void hotKeysSettingsWereUpdated();

    AnnotationViewController& m_layer;
    LazyInjected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    QPointer<QWidget> m_owner;
    std::optional<std::vector<std::unique_ptr<WindowShortcut>>> m_hotKeys;
    Cancellable m_settingsObservation;
};

} // namespace orvel
