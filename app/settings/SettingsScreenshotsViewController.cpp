/*
 * Builds the form of screenshot choices and keeps it in step with two injected services.
 * setupLayout creates the controls and must run before updateControls, which uses their pointers
 * to show the stored values. After that each handler writes its choice straight back: the
 * screenshot size, image format and JPEG quality to m_inputSettings, the others to m_settings. The
 * image format also decides whether the quality slider is enabled and what heightBeyondForm
 * returns, so changing it updates the slider and emits a signal.
 */
#include "app/settings/SettingsScreenshotsViewController.h"

#include "app/core/utilities/RetinaHelper.h"

#include "OrvelUI/controls/ControlFactory.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace orvel {

namespace {

constexpr int descriptionTop = 5;
// The description is small print: this share of the form's text size.
constexpr qreal descriptionScale = 10.0 / 13.0;
constexpr int trailingInset = 20;
constexpr int percentageSpacing = 5;
constexpr int sliderWidth = 150;

} // namespace

void SettingsScreenshotsViewController::setupLayout()
{
    // Ties a pop-up entry to a member function. The inner lambda copies the member pointer and
    // captures this, so it outlives setupLayout but must not be called once the controller is
    // gone.
    const auto item = [this](const QString& title, const QVariant& value,
                             void (SettingsScreenshotsViewController::*action)(const QVariant&)) {
        return PopupItem{title, value, [this, action](const QVariant& chosen) { (this->*action)(chosen); }};
    };
    using Tab = SettingsScreenshotsViewController;

    // The action is stored as an int. updateControls has to search with the same cast, and
    // afterSelectionActionSelected turns the int back into the enum.
    m_afterSelectionPopupButton = makePopUpButton({
        item(localised("screenshot_settings_show_selected_area"), int(AfterSelectionAction::showSelectedArea),
             &Tab::afterSelectionActionSelected),
        item(localised("screenshot_settings_pin_selection"), int(AfterSelectionAction::pinSelection),
             &Tab::afterSelectionActionSelected),
    });
    // The large size is offered only with a high-resolution screen attached
    // when the tab opens.
    QList<PopupItem> sizes{item(localised("screenshot_size_regular"), rawValue(ScreenshotSize::medium),
                                &Tab::captureSettingsItemSelected)};
    if (RetinaHelper().isRetina())
        sizes.append(item(localised("screenshot_size_large"), rawValue(ScreenshotSize::large), &Tab::captureSettingsItemSelected));
    m_screenshotSizePopupButton = makePopUpButton(sizes);
    // These entries carry raw values, which imageFormatSelected parses back from a string and
    // updateControls passes to findData.
    m_imageFormatPopupButton = makePopUpButton({
        item(QStringLiteral("PNG"), rawValue(ImageFormat::png), &Tab::imageFormatSelected),
        item(QStringLiteral("JPEG"), rawValue(ImageFormat::jpeg), &Tab::imageFormatSelected),
    });

    addRow(makeLabel(formTitle("screenshot_settings_after_selection")), m_afterSelectionPopupButton);
    addRow(makeLabel(formTitle("screenshot_settings_screenshot_size")), m_screenshotSizePopupButton);

    m_screenshotSizeDescription = makeLabel(localised("screenshot_settings_high_resolution_message"));
    QFont small = m_screenshotSizeDescription->font();
    small.setPointSizeF(small.pointSizeF() * descriptionScale);
    m_screenshotSizeDescription->setFont(small);
    m_screenshotSizeDescription->setWordWrap(true);
    // Under the size pop-up, from its leading edge to the window's margin.
    auto* description = new QHBoxLayout;
    description->setContentsMargins(defaultControlOffset, 0, trailingInset, 0);
    description->addWidget(m_screenshotSizeDescription);
    pin(description, descriptionTop, 0);

    m_playScreenshotSoundCheckbox = makeCheckbox(&Tab::playScreenshotSoundCheckboxPressed);
    m_captureWindowShadowCheckbox = makeCheckbox(&Tab::captureWindowShadowsCheckboxPressed);
    m_solidColorObfuscateCheckbox = makeCheckbox(&Tab::solidColorObfuscateToolPressed);
    m_experimentalDisplayCheckbox = makeCheckbox(&Tab::experimentalDisplaySupportPressed);
    addRow(makeLabel(formTitle("screenshot_settings_screenshot_sound")), m_playScreenshotSoundCheckbox);
    addRow(makeLabel(formTitle("screenshot_settings_window_shadow")), m_captureWindowShadowCheckbox);
    addRow(makeLabel(formTitle("screenshot_settings_color_obfuscate")), m_solidColorObfuscateCheckbox);
    addRow(makeLabel(formTitle("screenshot_settings_experimental_display")), m_experimentalDisplayCheckbox);
    addRow(makeLabel(formTitle("screenshot_settings_image_format")), m_imageFormatPopupButton);

    // The quality's title carries its percentage.
    m_jpegQualityPercentageLabel = makeLabel(QStringLiteral("50%"));
    // The two labels share one widget so that addRow can take them as a single title; the stretch
    // at the end keeps the percentage right beside the text.
    auto* jpegQualityTitle = new QWidget;
    auto* titleLayout = new QHBoxLayout(jpegQualityTitle);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(percentageSpacing);
    titleLayout->addWidget(makeLabel(formTitle("screenshot_settings_jpeg_quality")));
    titleLayout->addWidget(m_jpegQualityPercentageLabel);
    titleLayout->addStretch();
    m_jpegSlider = new QSlider(Qt::Horizontal);
    m_jpegSlider->setRange(0, jpegSliderResolution);
    // With 1000 steps for the whole range, a single step of 10 is 1% and a page step of 100 is
    // 10%.
    m_jpegSlider->setSingleStep(jpegSliderResolution / 100);
    m_jpegSlider->setPageStep(jpegSliderResolution / 10);
    // Set before the signal is connected: this starting value of 500, which matches the 50% in the
    // label, must not reach sliderValueChanged and overwrite the stored quality.
    m_jpegSlider->setValue(jpegSliderResolution / 2);
    m_jpegSlider->setFixedWidth(sliderWidth);
    connect(m_jpegSlider, &QSlider::valueChanged, this, &Tab::sliderValueChanged);
    addRow(jpegQualityTitle, m_jpegSlider);
}

// Copies the stored values into the controls; it reads the services and writes nothing to them.
void SettingsScreenshotsViewController::updateControls()
{
    // findData gives -1 for a value without an entry, and setting that index leaves the pop-up
    // with no selection.
    m_afterSelectionPopupButton->setCurrentIndex(
        m_afterSelectionPopupButton->findData(int(m_settings->afterSelectionAction())));
    // Without the large item a stored large size selects nothing; the stored
    // value stays until people pick a size.
    const int size = m_screenshotSizePopupButton->findData(rawValue(m_inputSettings->screenshotQuality()));
    if (size >= 0)
        m_screenshotSizePopupButton->setCurrentIndex(size);

    // The sound and window shadow settings may hold no value; the box is then unchecked.
    m_playScreenshotSoundCheckbox->setChecked(m_settings->enableScreenshotSound().get().value_or(false));
    m_captureWindowShadowCheckbox->setChecked(m_settings->captureWindowsShadows().get().value_or(false));
    m_solidColorObfuscateCheckbox->setChecked(m_settings->solidColorForObfuscateTool().get());
    m_experimentalDisplayCheckbox->setChecked(m_settings->experimentalDisplaySupport().get());

    const ImageFormat format = m_inputSettings->imageFormat();
    m_imageFormatPopupButton->setCurrentIndex(m_imageFormatPopupButton->findData(rawValue(format)));
    m_jpegSlider->setEnabled(format == ImageFormat::jpeg);

    // Without the blocker, setValue would call sliderValueChanged and store the rounded slider
    // position over the exact quality. It holds until the end of the method, so the percentage has
    // to be updated by hand below.
    const QSignalBlocker blocker(m_jpegSlider);
    // Rounded rather than cut off, so that a product just under a whole step still lands on it:
    // 0.85 gives 850, 0.1234 gives 123.
    m_jpegSlider->setValue(qRound(m_inputSettings->jpegQuality() * jpegSliderResolution));
    updateJpegQualityPercentage(m_jpegSlider->value());
}

// Reads the stored format and not the pop-up, so it needs no controls and can be called before
// setupLayout.
int SettingsScreenshotsViewController::heightBeyondForm() const
{
    return m_inputSettings->imageFormat() == ImageFormat::jpeg ? jpegQualityRowHeight : 0;
}

void SettingsScreenshotsViewController::afterSelectionActionSelected(const QVariant& action)
{
    m_settings->setAfterSelectionAction(static_cast<AfterSelectionAction>(action.toInt()));
}

// A string that matches no known size is ignored and the stored size stays.
void SettingsScreenshotsViewController::captureSettingsItemSelected(const QVariant& size)
{
    if (const std::optional<ScreenshotSize> chosen = fromRawValue<ScreenshotSize>(size.toString()))
        m_inputSettings->setScreenshotQuality(*chosen);
}

void SettingsScreenshotsViewController::playScreenshotSoundCheckboxPressed()
{
    m_settings->enableScreenshotSound().set(m_playScreenshotSoundCheckbox->isChecked());
}

void SettingsScreenshotsViewController::captureWindowShadowsCheckboxPressed()
{
    m_settings->captureWindowsShadows().set(m_captureWindowShadowCheckbox->isChecked());
}

void SettingsScreenshotsViewController::solidColorObfuscateToolPressed()
{
    m_settings->solidColorForObfuscateTool().set(m_solidColorObfuscateCheckbox->isChecked());
}

void SettingsScreenshotsViewController::experimentalDisplaySupportPressed()
{
    m_settings->experimentalDisplaySupport().set(m_experimentalDisplayCheckbox->isChecked());
}

void SettingsScreenshotsViewController::imageFormatSelected(const QVariant& format)
{
    const std::optional<ImageFormat> chosen = fromRawValue<ImageFormat>(format.toString());
    // Picking the current format again stops here, so nothing is stored and no height change is
    // announced.
    if (!chosen || *chosen == m_inputSettings->imageFormat())
        return;
    m_inputSettings->setImageFormat(*chosen);
    const bool isJPEG = *chosen == ImageFormat::jpeg;
    m_jpegSlider->setEnabled(isJPEG);
    // Emitted after the format is stored, because heightBeyondForm reads the stored one: a
    // listener asking for it now gets 25 for JPEG and 0 for PNG.
    emit heightBeyondFormChanged();
}

// Runs at each change of the slider and stores the quality at once. The cast to double matters, as
// dividing the integers would give 0 for every position below 1000.
void SettingsScreenshotsViewController::sliderValueChanged(int value)
{
    updateJpegQualityPercentage(value);
    m_inputSettings->setJpegQuality(double(value) / jpegSliderResolution);
}

void SettingsScreenshotsViewController::updateJpegQualityPercentage(int sliderValue)
{
    // Rounded up in whole steps of the slider, so that 0.123 shows 13%
    // without a floating-point product tipping 0.07 over to 8%.
    constexpr int stepsPerPercent = jpegSliderResolution / 100;
    // Adding 9 before dividing by 10 rounds up: 1 shows 1%, 500 shows 50%, and the ends stay at 0%
    // and 100%.
    const int percent = (sliderValue + stepsPerPercent - 1) / stepsPerPercent;
    m_jpegQualityPercentageLabel->setText(QStringLiteral("%1%").arg(percent));
}

} // namespace orvel
