/*
 * Brings together the general settings, nearly all of them kept in the user defaults. A simple
 * setting is a member that binds a key to a default, or to none, and its getter hands out a
 * reference to that member instead of a value already read. Settings that need conversion have a
 * getter and a setter or save method, implemented on top of userDefaults(). The annotation mode
 * and the domain are the exceptions and live in the object itself. migrateIfNeeded has to run
 * before the settings it rewrites are read, or the reader gets the earlier choices.
 */
#pragma once

#include "app/core/settings/SettingsService.h"

namespace orvel {

class Settings final : public SettingsService {
public:
    // The domain is only kept for domain() to return; userDefaults() gives the standard defaults
    // whatever it is.
    explicit Settings(QString domain = {});

    QString domain() const override { return m_domain; }
    QString defaultFontFamily() const override { return QStringLiteral("Helvetica Neue"); }
    QString defaultFont() const override { return QStringLiteral("HelveticaNeue-Bold"); }
    // Kept for the run only: each capture starts with the tool the last one used.
    AnnotationMode defaultAnnotationMode() const override { return m_defaultAnnotationMode; }
    void setDefaultAnnotationMode(AnnotationMode mode) override { m_defaultAnnotationMode = mode; }

    UserDefaults& userDefaults() const override;

    // The references returned here and below point into this object and must not outlive it. Their
    // const fixes the key and the default but does not bar writing: migrateIfNeeded calls set on
    // such a const member.
    const UserDefaultsValue<bool>& hideCursorButtonsBeforeCapture() const override { return m_hideCursorButtonsBeforeCapture; }
    const UserDefaultsValue<bool>& disableTooltipsBeforeCapture() const override { return m_disableTooltipsBeforeCapture; }
    const UserDefaultsValue<bool>& animateMenuBarAppearance() const override { return m_animateMenuBarAppearance; }
    const UserDefaultsValue<bool>& highlightMouseClicks() const override { return m_highlightMouseClicks; }
    const UserDefaultsValue<QString>& textAnnotationsFontFamily() const override { return m_textAnnotationsFontFamily; }
    const UserDefaultsValue<QString>& textAnnotationsFontName() const override { return m_textAnnotationsFontName; }
    const UserDefaultsValue<bool>& experimentalFeatures() const override { return m_experimentalFeatures; }
    const UserDefaultsOptionalValue<bool>& enableScreenshotSound() const override { return m_enableScreenshotSound; }
    const UserDefaultsOptionalValue<bool>& captureWindowsShadows() const override { return m_captureWindowsShadows; }
    const UserDefaultsValue<bool>& solidColorForObfuscateTool() const override { return m_solidColorForObfuscateTool; }
    const UserDefaultsValue<bool>& experimentalDisplaySupport() const override { return m_experimentalDisplaySupport; }
    const UserDefaultsOptionalValue<QString>& orvelUserFilesDirectory() const override { return m_orvelUserFilesDirectory; }
    const UserDefaultsOptionalValue<QString>& ocrLanguageSelected() const override { return m_ocrLanguageSelected; }
    const UserDefaultsOptionalValue<int>& timerBeforeScreencastSeconds() const override { return m_timerBeforeScreencastSeconds; }
    const UserDefaultsValue<bool>& stopScreencastOnMenuBarItem() const override { return m_stopScreencastOnMenuBarItem; }
    const UserDefaultsValue<bool>& enableOCRFeature() const override { return m_enableOCRFeature; }
    const UserDefaultsValue<bool>& trashMenuBarItems() const override { return m_trashMenuBarItems; }
    const UserDefaultsValue<bool>& redactEmailsEnabled() const override { return m_redactEmailsEnabled; }
    const UserDefaultsValue<int>& socialEditorShadowPercent() const override { return m_socialEditorShadowPercent; }

    QDateTime firstSeen() const override;
    QString userID() const override;

    std::optional<QRectF> latestSelection() const override;
    void saveLatestSelection(const std::optional<QRectF>& rect) override;

    SelectionPresetType selectionPresetType() const override;
    void setSelectionPresetType(SelectionPresetType type) override;
    AfterSelectionAction afterSelectionAction() const override;
    void setAfterSelectionAction(AfterSelectionAction action) override;
    OCRRecognitionObjects ocrRecognitionObjects() const override;
    void setOcrRecognitionObjects(OCRRecognitionObjects objects) override;
    OCRCPUUsage ocrCPUUsage() const override;
    void setOcrCPUUsage(OCRCPUUsage usage) override;

    // Each change is applied once and remembered by a flag in the defaults, so calling this at
    // every start is fine. An action or OCR choice made before the first call is overwritten; one
    // made after both flags are set is kept.
    void migrateIfNeeded() override;

private:
    // Back to arrow in each new object, as it is not written to the defaults.
    AnnotationMode m_defaultAnnotationMode = AnnotationMode::arrow;
    const QString m_domain;

    // Two keys differ from their property names; both are written as shown.
    const UserDefaultsValue<bool> m_hideCursorButtonsBeforeCapture {QStringLiteral("hideCursorsButtonBeforeCapture"), false};
    const UserDefaultsValue<bool> m_disableTooltipsBeforeCapture {QStringLiteral("disableTooltipsDuringCapture"), false};
    // The second value counts only while nothing is stored under the key: a stored false wins over
    // this true.
    const UserDefaultsValue<bool> m_animateMenuBarAppearance {QStringLiteral("animateMenuBarAppearance"), true};
    const UserDefaultsValue<bool> m_highlightMouseClicks {QStringLiteral("highlightMouseClicks"), false};
    // The default comes from a virtual method called during construction. This works because the
    // class is final and defaultFontFamily returns a fixed text without reading members that may
    // not be set yet.
    const UserDefaultsValue<QString> m_textAnnotationsFontFamily {QStringLiteral("textAnnotationsFontFamily"), defaultFontFamily()};
    // Family and font name lie under separate keys, so writing one does not adjust the other; code
    // that changes the family has to set a matching name as well.
    const UserDefaultsValue<QString> m_textAnnotationsFontName {QStringLiteral("textAnnotationsFontName"), defaultFont()};
    const UserDefaultsValue<bool> m_experimentalFeatures {QStringLiteral("experimentalFeatures"), false};
    // The optional members are given no default, so the caller decides what an unset value means
    // and must not take it for a stored false.
    const UserDefaultsOptionalValue<bool> m_enableScreenshotSound {QStringLiteral("enableScreenshotSound")};
    const UserDefaultsOptionalValue<bool> m_captureWindowsShadows {QStringLiteral("captureWindowsShadows")};
    const UserDefaultsValue<bool> m_solidColorForObfuscateTool {QStringLiteral("solidColorForObfuscateTool"), false};
    const UserDefaultsValue<bool> m_experimentalDisplaySupport {QStringLiteral("experimentalDisplaySupport"), false};
    const UserDefaultsOptionalValue<QString> m_orvelUserFilesDirectory {QStringLiteral("orvelUserFilesDirectory")};
    const UserDefaultsOptionalValue<QString> m_ocrLanguageSelected {QStringLiteral("ocrLanguageSelected")};
    const UserDefaultsOptionalValue<int> m_timerBeforeScreencastSeconds {QStringLiteral("timerBeforeScreencastSeconds")};
    const UserDefaultsValue<bool> m_stopScreencastOnMenuBarItem {QStringLiteral("stopScreencastOnMenuBarItem"), true};
    // This default alone would not undo a stored false; the first step of migrateIfNeeded does, by
    // writing true once.
    const UserDefaultsValue<bool> m_enableOCRFeature {QStringLiteral("enableOCRFeature"), true};
    const UserDefaultsValue<bool> m_trashMenuBarItems {QStringLiteral("trashMenuBarItems"), true};
    const UserDefaultsValue<bool> m_redactEmailsEnabled {QStringLiteral("redactEmailsEnabled"), false};
    // No range is given or checked here, so a reader has to be ready for a stored number outside 0
    // to 100.
    const UserDefaultsValue<int> m_socialEditorShadowPercent {QStringLiteral("socialEditorShadowPercent"), 55};
};

} // namespace orvel
