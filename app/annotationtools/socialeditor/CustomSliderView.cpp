/*
 * Builds a small fixed-size control of a title over a slider and a text field, and publishes
 * slider moves as fractions of the whole range. The slider counts in whole steps, which are
 * divided on the way out and multiplied on the way in. Moving the slider does not change the
 * field's text.
 */
#include "app/annotationtools/socialeditor/CustomSliderView.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "OrvelUI/controls/StackView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

CustomSliderView::CustomSliderView(QWidget* parent)
    : QWidget(parent)
    , m_textLabel(labelTextField(QStringLiteral("Corner radius:")))
    , m_slider(new QSlider(Qt::Horizontal))
    , m_valueTextField(new QLineEdit(QStringLiteral("55")))
{
    QFont font = m_textLabel->font();
    font.setPointSize(12);
    m_textLabel->setFont(font);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_slider->setRange(0, steps);
    // The starting position is set before the signal is connected, so building the view publishes
    // nothing.
    m_slider->setValue(steps / 2);
    // The track left of the knob in the desktop's blue, in either palette.
    QPalette sliderPalette = m_slider->palette();
    sliderPalette.setColor(QPalette::Highlight, QColor(0, 122, 255));
    m_slider->setPalette(sliderPalette);
    connect(m_slider, &QSlider::valueChanged, this, &CustomSliderView::sliderValueChanged);

    m_valueTextField->setFixedWidth(30);

    auto* row = StackView::horizontal(2, {m_slider, m_valueTextField});
    auto* column = StackView::vertical(4, {m_textLabel, row});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(column);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

double CustomSliderView::value() const
{
    return double(m_slider->value()) / steps;
}

void CustomSliderView::setValue(double value)
{
    // Blocking the slider's signals keeps a value set here from being published as a move. Setting
    // the slider directly, through its accessor, does publish a change.
    const QSignalBlocker blocker(m_slider);
    // Rounds to the nearest step, so 0.33337 becomes 3334 and reads back as 0.3334; the slider
    // clamps values outside its range.
    m_slider->setValue(int(std::lround(value * steps)));
}

void CustomSliderView::sliderValueChanged(int position)
{
    if (QWidget* shownWindow = window()) {
        shownWindow->raise();
        shownWindow->activateWindow();
    }
    m_slider->setFocus();
    m_sliderValueChanged.send(double(position) / steps);
}

} // namespace orvel
