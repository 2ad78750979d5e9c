#include "Annotations/render/layers/TextLayer.h"

#include "Annotations/model/CanvasFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

void TextLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_string.isEmpty())
        return;
    const QFont font = canvasFont(m_font, m_fontSize);
    const QFontMetricsF metrics(font);
    const QRectF area = frame();
    qreal x = area.left();
    if (m_alignment & Qt::AlignHCenter)
        x += (area.width() - metrics.horizontalAdvance(m_string)) / 2;
    else if (m_alignment & Qt::AlignRight)
        x += area.width() - metrics.horizontalAdvance(m_string);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addText(QPointF(x, area.top() + metrics.ascent()), font, m_string);
    painter.fillPath(outline, m_foregroundColor);
    painter.restore();
}

} // namespace orvel
