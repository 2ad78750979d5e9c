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
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, systemGrayColor);
    m_label->setPalette(palette);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->addWidget(m_label);
}

QString MenuSectionTitle::text() const
{
    return m_label->text();
}

void MenuSectionTitle::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace orvel
