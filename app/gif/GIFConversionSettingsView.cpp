/*
 * Puts the GIF settings above a convert button and keeps the chosen frame rate and downscale
 * factor in two fields. The settings view reports changes through the two delegate methods, which
 * store them, and a click hands both fields to the completion.
 */
#include "app/gif/GIFConversionSettingsView.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr int sideMargin = 12;
constexpr int settingsHeight = 80;
constexpr int buttonSpacing = 5;
// The settings' right-hand column sits closer than in a settings tab.
constexpr int rightColumnLeading = 130;

} // namespace

GIFConversionSettingsView::GIFConversionSettingsView(int fpsValue, int downscaleValue, QWidget* parent)
    : QWidget(parent),
      m_gifSettingsView(new GIFSettingsView(this)),
      m_convertButton(new QPushButton(Strings::text(QStringLiteral("gif_conversion_convert_btn")), this))
{
    m_gifSettingsView->setFixedHeight(settingsHeight);
    m_gifSettingsView->setRightColumnLeading(rightColumnLeading);
    m_convertButton->setObjectName(QStringLiteral("convertButton"));
    connect(m_convertButton, &QPushButton::clicked, this, &GIFConversionSettingsView::convertButtonPressed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->setSpacing(buttonSpacing);
    layout->addWidget(m_gifSettingsView);
    layout->addWidget(m_convertButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_gifSettingsView->updateFPS(fpsValue);
    m_gifSettingsView->updateDownscale(downscaleValue);
    // Read back instead of copied from the arguments, since the settings view may show a value
    // other than the one it was given.
    m_fpsValue = m_gifSettingsView->fps();
    m_downscaleValue = m_gifSettingsView->downscale();
    // Set last, once the fields hold the starting values; from here on they follow the settings
    // view's reports.
    m_gifSettingsView->setDelegate(this);
}

void GIFConversionSettingsView::sliderValueChanged(int value)
{
    m_fpsValue = value;
}

void GIFConversionSettingsView::popupButtonValueChanged(int value)
{
    m_downscaleValue = value;
}

void GIFConversionSettingsView::convertButtonPressed()
{
    // With no completion set, a click does nothing and the values stay as chosen.
    if (m_convertPressedCompletion)
        m_convertPressedCompletion(m_fpsValue, m_downscaleValue);
}

} // namespace orvel
