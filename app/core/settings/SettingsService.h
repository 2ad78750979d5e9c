#pragma once

#include "app/core/settings/SettingsTypes.h"

#include "OrvelShared/foundation/defaults/UserDefaultsValue.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

// The application's preferences. Every preference is a holder bound to one
// key of the standard user defaults: reading it reads the store, and an
// absent or wrongly typed stored value reads as its default.
class SettingsService {
public:
    virtual ~SettingsService() = default;

    // The base URL of the host that serves shared captures.
    virtual QString domain() const = 0;
    // What the text tab of the settings resets the two font preferences to.
    virtual QString defaultFontFamily() const = 0;
    virtual QString defaultFont() const = 0;
    // The tool selected when a capture is first annotated.
    virtual AnnotationMode defaultAnnotationMode() const = 0;
    virtual void setDefaultAnnotationMode(AnnotationMode mode) = 0;

    virtual UserDefaults& userDefaults() const = 0;

    virtual const UserDefaultsValue<bool>& hideCursorButtonsBeforeCapture() const = 0;
    virtual const UserDefaultsValue<bool>& disableTooltipsBeforeCapture() const = 0;
    virtual const UserDefaultsValue<bool>& animateMenuBarAppearance() const = 0;
    virtual const UserDefaultsValue<bool>& highlightMouseClicks() const = 0;
    virtual const UserDefaultsValue<QString>& textAnnotationsFontFamily() const = 0;
    virtual const UserDefaultsValue<QString>& textAnnotationsFontName() const = 0;
    virtual const UserDefaultsValue<bool>& experimentalFeatures() const = 0;
    virtual const UserDefaultsOptionalValue<bool>& enableScreenshotSound() const = 0;
    virtual const UserDefaultsOptionalValue<bool>& captureWindowsShadows() const = 0;
    virtual const UserDefaultsValue<bool>& solidColorForObfuscateTool() const = 0;
    virtual const UserDefaultsValue<bool>& experimentalDisplaySupport() const = 0;
    // The library folder people chose; absent means the default folder.
    virtual const UserDefaultsOptionalValue<QString>& orvelUserFilesDirectory() const = 0;
    virtual const UserDefaultsOptionalValue<QString>& ocrLanguageSelected() const = 0;
    // The countdown before a recording starts; absent means none.
    virtual const UserDefaultsOptionalValue<int>& timerBeforeScreencastSeconds() const = 0;
    virtual const UserDefaultsValue<bool>& stopScreencastOnMenuBarItem() const = 0;
    virtual const UserDefaultsValue<bool>& enableOCRFeature() const = 0;
    virtual const UserDefaultsValue<bool>& trashMenuBarItems() const = 0;
    virtual const UserDefaultsValue<bool>& redactEmailsEnabled() const = 0;
    // The shadow strength of the pictures decorator, in percent.
    virtual const UserDefaultsValue<int>& socialEditorShadowPercent() const = 0;

    // The date of the first read, fixed for good by that read.
    virtual QDateTime firstSeen() const = 0;
    // The analytics identity: an upper-case UUID made on the first read.
    virtual QString userID() const = 0;

    virtual std::optional<QRectF> latestSelection() const = 0;
    virtual void saveLatestSelection(const std::optional<QRectF>& rect) = 0;

    // Absent or unknown texts read as freeform.
    virtual SelectionPresetType selectionPresetType() const = 0;
    virtual void setSelectionPresetType(SelectionPresetType type) = 0;
    // Any non-zero stored integer means pinSelection.
    virtual AfterSelectionAction afterSelectionAction() const = 0;
    virtual void setAfterSelectionAction(AfterSelectionAction action) = 0;
    // The second case only at exactly 1.
    virtual OCRRecognitionObjects ocrRecognitionObjects() const = 0;
    virtual void setOcrRecognitionObjects(OCRRecognitionObjects objects) = 0;
    virtual OCRCPUUsage ocrCPUUsage() const = 0;
    virtual void setOcrCPUUsage(OCRCPUUsage usage) = 0;

    // Rewrites stored values whose meaning changed, once per change; called
    // once at start, before the default shortcuts are written.
    virtual void migrateIfNeeded() = 0;
};

} // namespace orvel
