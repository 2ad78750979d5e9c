#pragma once

#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/settings/SettingsChildViewController.h"

#include "Platform/container/ServiceContainer.h"

class QSlider;

namespace orvel {

// How screenshots are made and written: what follows an area selection, the
// pixel size, the sound, window shadows, solid-colour obfuscation,
// experimental display support, the file format and the JPEG quality.
class SettingsScreenshotsViewController final : public SettingsChildViewController {
    Q_OBJECT

public:
    // The window is this much taller while JPEG is chosen, for the quality row.
    static constexpr int jpegQualityRowHeight = 25;
    // The slider's steps between 0 and 1.
    static constexpr int jpegSliderResolution = 1000;

    using SettingsChildViewController::SettingsChildViewController;

    QComboBox* afterSelectionPopupButton() const { return m_afterSelectionPopupButton; }
    QComboBox* screenshotSizePopupButton() const { return m_screenshotSizePopupButton; }
    QLabel* screenshotSizeDescription() const { return m_screenshotSizeDescription; }
    QCheckBox* playScreenshotSoundCheckbox() const { return m_playScreenshotSoundCheckbox; }
    QCheckBox* captureWindowShadowCheckbox() const { return m_captureWindowShadowCheckbox; }
    QCheckBox* solidColorObfuscateCheckbox() const { return m_solidColorObfuscateCheckbox; }
    QCheckBox* experimentalDisplayCheckbox() const { return m_experimentalDisplayCheckbox; }
    QComboBox* imageFormatPopupButton() const { return m_imageFormatPopupButton; }
    QLabel* jpegQualityPercentageLabel() const { return m_jpegQualityPercentageLabel; }
    QSlider* jpegSlider() const { return m_jpegSlider; }

    // The quality row's height while JPEG is chosen.
    int heightBeyondForm() const override;

protected:
    void setupLayout() override;
    void updateControls() override;

private:
    void afterSelectionActionSelected(const QVariant& action);
    void captureSettingsItemSelected(const QVariant& size);
    void playScreenshotSoundCheckboxPressed();
    void captureWindowShadowsCheckboxPressed();
    void solidColorObfuscateToolPressed();
    void experimentalDisplaySupportPressed();
    void imageFormatSelected(const QVariant& format);
    void sliderValueChanged(int value);

    void updateJpegQualityPercentage(int sliderValue);

    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};

    QComboBox* m_afterSelectionPopupButton = nullptr;
    QComboBox* m_screenshotSizePopupButton = nullptr;
    QLabel* m_screenshotSizeDescription = nullptr;
    QCheckBox* m_playScreenshotSoundCheckbox = nullptr;
    QCheckBox* m_captureWindowShadowCheckbox = nullptr;
    QCheckBox* m_solidColorObfuscateCheckbox = nullptr;
    QCheckBox* m_experimentalDisplayCheckbox = nullptr;
    QComboBox* m_imageFormatPopupButton = nullptr;
    QLabel* m_jpegQualityPercentageLabel = nullptr;
    QSlider* m_jpegSlider = nullptr;
};

} // namespace orvel
