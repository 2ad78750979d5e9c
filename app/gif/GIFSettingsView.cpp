/*
 * Lays out two rows, frame rate above downscale, with titles in column 0 and controls in column 1.
 * The slider and the pop-up hold the chosen values themselves, and fps() and downscale() read them
 * back from there. The user's choices pass through the two private handlers to the delegate, if
 * there is one. updateFPS() silences the slider, and so has to write the value label itself.
 */
#include "app/gif/GIFSettingsView.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/controls/ControlFactory.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace orvel {

namespace {

constexpr int defaultFPS = 15;
constexpr int rightColumnLeading = 250;
constexpr int sliderWidth = 180;
constexpr int topMargin = 12;
constexpr int rowSpacing = 12;
constexpr int valueLabelSpacing = 5;

// An entry of the downscale pop-up: the factor dividing the GIF's width and height.
struct GIFDownscaleItem : MenuItemObject<GIFDownscaleItem> {
    int downscaleValue = 1;

    // The title is also the key updateDownscale() searches by, so each factor offered needs a
    // title of its own. Factors below 2 share the "none" text, while 3 is put into the factor
    // text.
    QString title() const
    {
        if (downscaleValue < 2)
            return Strings::text(QStringLiteral("gif_settings_downscale_none"));
        return Strings::text(QStringLiteral("gif_settings_downscale_factor")).arg(downscaleValue);
    }
};

QList<GIFDownscaleItem> downscaleChoices()
{
    QList<GIFDownscaleItem> choices;
    for (int factor = 1; factor <= 10; ++factor) {
        GIFDownscaleItem item;
        item.downscaleValue = factor;
        choices.append(item);
    }
    return choices;
}

} // namespace

GIFSettingsView::GIFSettingsView(QWidget* parent)
    : QWidget(parent),
      m_gifFPSValueLabel(labelTextField(QString::number(defaultFPS), this)),
      m_gifFPSSlider(new QSlider(Qt::Horizontal, this)),
      m_layout(new QGridLayout(this))
{
    QLabel* fpsLabel = labelTextField(Strings::text(QStringLiteral("gif_settings_fps_label")), this);
    QLabel* downscaleLabel = labelTextField(Strings::text(QStringLiteral("gif_settings_downscale_label")), this);
    // Each entry carries its item as a QVariant, which the callback here and downscale() both
    // unpack.
    m_gifDownscalePopupButton = popupButton(
        menuItems(downscaleChoices(),
                  [this](const QVariant& item) { popupButtonValueChanged(item.value<GIFDownscaleItem>().downscaleValue); }),
        this);

    m_gifFPSValueLabel->setObjectName(QStringLiteral("gifFPSValueLabel"));
    // Room for the widest value, so that the label never shifts as the slider moves.
    m_gifFPSValueLabel->setMinimumWidth(m_gifFPSValueLabel->fontMetrics().horizontalAdvance(QString::number(maxFPSValue)));
    m_gifFPSSlider->setObjectName(QStringLiteral("gifFPSSlider"));
    // Raising the minimum moves a new slider from 0 to 1 and emits valueChanged. Nothing hears it,
    // because the signal is connected further down.
    m_gifFPSSlider->setRange(minFPSValue, maxFPSValue);
    m_gifFPSSlider->setFixedWidth(sliderWidth);
    m_gifDownscalePopupButton->setObjectName(QStringLiteral("gifDownscalePopupButton"));
    // The slider reports while it is dragged, keys and clicks on its groove too.
    connect(m_gifFPSSlider, &QSlider::valueChanged, this, &GIFSettingsView::sliderValueChanged);

    auto* fpsTitle = new QHBoxLayout;
    fpsTitle->setSpacing(valueLabelSpacing);
    fpsTitle->addWidget(fpsLabel);
    fpsTitle->addWidget(m_gifFPSValueLabel);
    fpsTitle->addStretch();

    m_layout->setContentsMargins(0, topMargin, 0, 0);
    // Without spacing, the minimum width of column 0 alone decides where the controls start.
    m_layout->setHorizontalSpacing(0);
    m_layout->setVerticalSpacing(rowSpacing);
    m_layout->addLayout(fpsTitle, 0, 0);
    m_layout->addWidget(m_gifFPSSlider, 0, 1);
    m_layout->addWidget(downscaleLabel, 1, 0);
    m_layout->addWidget(m_gifDownscalePopupButton, 1, 1, Qt::AlignLeft);
    // The empty third column and row take up the spare room, which keeps the controls together at
    // the top left.
    m_layout->setColumnStretch(2, 1);
    m_layout->setRowStretch(2, 1);
    setRightColumnLeading(rightColumnLeading);

    // This has to follow setRange(), since the slider limits a value to the range it has at that
    // moment.
    updateFPS(defaultFPS);
}

void GIFSettingsView::updateFPS(int fps)
{
    // Only the user's moves are reported.
    const QSignalBlocker blocker(m_gifFPSSlider);
    m_gifFPSSlider->setValue(fps);
    // The label takes the slider's value rather than the argument, because setValue() limits it:
    // 45 shows as 30, and 0 as 1.
    m_gifFPSValueLabel->setText(QString::number(m_gifFPSSlider->value()));
}

void GIFSettingsView::updateDownscale(int downscale)
{
    GIFDownscaleItem wanted;
    wanted.downscaleValue = downscale;
    // findText() compares whole titles by default and gives -1 for a factor such as 12, which has
    // no entry.
    const int index = m_gifDownscalePopupButton->findText(wanted.title());
    if (index >= 0)
        m_gifDownscalePopupButton->setCurrentIndex(index);
}

int GIFSettingsView::fps() const
{
    return m_gifFPSSlider->value();
}

int GIFSettingsView::downscale() const
{
    // With nothing selected the data is empty and converts to a default item, so the answer is 1.
    return m_gifDownscalePopupButton->currentData().value<GIFDownscaleItem>().downscaleValue;
}

void GIFSettingsView::setRightColumnLeading(int leading)
{
    // This is a minimum: a title wider than it still pushes the controls further right.
    m_layout->setColumnMinimumWidth(0, leading);
}

void GIFSettingsView::sliderValueChanged(int value)
{
    m_gifFPSValueLabel->setText(QString::number(value));
    if (GIFSettingsViewDelegate* delegate = m_delegate.get())
        delegate->sliderValueChanged(value);
}

void GIFSettingsView::popupButtonValueChanged(int value)
{
    if (GIFSettingsViewDelegate* delegate = m_delegate.get())
        delegate->popupButtonValueChanged(value);
}

} // namespace orvel
