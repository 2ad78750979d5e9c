/*
 * Builds the row of a section title from a single child label and keeps its grey in step with the
 * palette. The constructor and changeEvent both go through tintTitle, which reads this widget's
 * palette but writes only the label's. Mouse presses end here instead of travelling on to the
 * parent.
 */
#include "OrvelUI/controls/MenuSectionTitle.h"

#include "OrvelUI/appearance/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace orvel {

MenuSectionTitle::MenuSectionTitle(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_label->font();
    font.setPixelSize(fontPixelSize);
    m_label->setFont(font);
    tintTitle();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->addWidget(m_label);
}

QString MenuSectionTitle::text() const
{
    return m_label->text();
}

void MenuSectionTitle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        tintTitle();
}

void MenuSectionTitle::tintTitle()
{
    // Starts from the label's own palette so its other roles survive. Setting it on the label
    // sends this widget no palette change, so changeEvent does not loop.
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, systemGrayColor(palette()));
    m_label->setPalette(labelPalette);
}

void MenuSectionTitle::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed up to the parent widget.
    event->accept();
}

} // namespace orvel
