/*
 * Draws a bold heading between two lines; the constructor sets the font and calls setupView once,
 * and changeEvent renews the faded text colour.
 */
#include "app/settings/SettingsShortcutHeadlineView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>

namespace orvel {

namespace {

constexpr int lineGap = 6;
constexpr int fontSize = 12;
constexpr qreal textAlpha = 0.7;

QFrame* makeLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SettingsShortcutHeadlineView::SettingsShortcutHeadlineView(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title), m_label(new QLabel)
{
    QFont font = m_label->font();
    font.setBold(true);
    // A fixed pixel size, so the heading does not grow with the default font.
    font.setPixelSize(fontSize);
    m_label->setFont(font);
    setupView();
}

void SettingsShortcutHeadlineView::setupView()
{
    m_label->setText(m_title);
    applyTextColor();
    // Equal stretch on both lines keeps the title in the middle.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(lineGap);
    // The vertical alignment keeps each line at its own height, level with the middle of the
    // title.
    layout->addWidget(makeLine(), 1, Qt::AlignVCenter);
    layout->addWidget(m_label);
    layout->addWidget(makeLine(), 1, Qt::AlignVCenter);
}

void SettingsShortcutHeadlineView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextColor();
}

void SettingsShortcutHeadlineView::applyTextColor()
{
    QPalette palette = m_label->palette();
    QColor color = this->palette().color(QPalette::WindowText);
    // The alpha is set on a fresh copy of this widget's colour, so repeated palette changes do not
    // fade the text further.
    color.setAlphaF(textAlpha);
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
}

} // namespace orvel
