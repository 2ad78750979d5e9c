/*
 * Lays out a section title between two stretching lines and fades its text, computing the faded
 * colour again whenever the widget's palette changes.
 */
#include "app/settings/SettingsSectionHeadline.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace orvel {

namespace {

constexpr int lineSpacing = 6;
constexpr qreal titleOpacity = 0.7;

QFrame* line()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SettingsSectionHeadline::SettingsSectionHeadline(const QString& title, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(title))
{
    // Plain text, so that markup in a title is shown as typed.
    m_label->setTextFormat(Qt::PlainText);
    // The form's own size, in bold: the heading stands out by weight.
    QFont font = m_label->font();
    font.setBold(true);
    m_label->setFont(font);
    updateLabelColor();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(lineSpacing);
    // Both lines have stretch 1 and the label none, so they share the spare width: at 300 wide
    // with an 88 wide title, each gets 100.
    layout->addWidget(line(), 1);
    layout->addWidget(m_label);
    layout->addWidget(line(), 1);
}

QString SettingsSectionHeadline::title() const
{
    return m_label->text();
}

void SettingsSectionHeadline::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A dark or light palette arrives as a palette change.
    if (event->type() == QEvent::PaletteChange)
        updateLabelColor();
}

void SettingsSectionHeadline::updateLabelColor()
{
    QPalette palette = m_label->palette();
    // Taken from this widget, since the label's own colour is already overridden and would not
    // follow a new palette.
    QColor text = this->palette().color(QPalette::WindowText);
    text.setAlphaF(titleOpacity);
    palette.setColor(QPalette::WindowText, text);
    m_label->setPalette(palette);
}

} // namespace orvel
