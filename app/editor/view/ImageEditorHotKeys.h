#pragma once

#include "app/annotationtools/AnnotationColor.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/settings/SettingsTypes.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QKeyCombination>

#include <functional>
#include <vector>

class QKeyEvent;

namespace orvel {

// What the editor's keys do; the editor's view controller.
class ImageEditorHotKeysDelegate {
public:
    virtual ~ImageEditorHotKeysDelegate() = default;

    // The palette, counted for the colour keys.
    virtual const std::vector<AnnotationColor>& annotationColors() const = 0;
    virtual void selectAnnotationColor(int position) = 0;
    virtual void selectAnnotationMode(AnnotationMode mode) = 0;
    virtual void deleteSelectedAnnotation() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void copyToClipboard() = 0;
    virtual void copyText() = 0;
    virtual void closeWithoutGenerating() = 0;
    virtual void closeWithShortcut() = 0;
    virtual void closeAndUploadWithShortcut() = 0;
    // The keys were read anew after people changed a combination.
    virtual void hotKeysDidUpdate() = 0;
    virtual void toggleRedactEmails() = 0;
};

// The editor's key table: the plain digit of each palette colour, then the
// tools, undo, redo, delete, copy, the three ways of closing, copy text and
// the e-mail redaction, each with the combination people stored for it (a
// shortcut without one is left out). Among keys with one combination the
// later wins, so a tool set on a digit beats that digit's colour. The editor
// hands it the key presses its window gets: the keys typed into a text never
// reach it, and no other window's keys do. Main thread.
class ImageEditorHotKeys {
public:
    explicit ImageEditorHotKeys(ImageEditorHotKeysDelegate& delegate);

    ImageEditorHotKeys(const ImageEditorHotKeys&) = delete;
    ImageEditorHotKeys& operator=(const ImageEditorHotKeys&) = delete;

    // Reads the table and follows later changes of the stored combinations.
    void registerHotKeys();
    // Runs the key's action; false when the table has no such key.
    bool handle(const QKeyEvent& event) const;

private:
    struct Entry {
        QKeyCombination press;
        std::function<void()> action;
    };
    std::vector<Entry> makeEntries() const;

    ImageEditorHotKeysDelegate& m_delegate;
    LazyInjected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    std::vector<Entry> m_entries;
    Cancellable m_settingsObservation;
};

} // namespace orvel
