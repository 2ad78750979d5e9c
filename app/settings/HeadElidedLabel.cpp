#include "app/settings/HeadElidedLabel.h"

#include <QFontMetrics>

namespace orvel {

HeadElidedLabel::HeadElidedLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void HeadElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
}

QSize HeadElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void HeadElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void HeadElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideLeft, contentsRect().width()));
}

} // namespace orvel
