#include "Annotations/render/layers/TextLayer.h"

#include "Annotations/model/CanvasFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

// Glyphs may lean or hang this far, in font sizes, out of their advance and line.
constexpr qreal glyphOverhang = 0.25;

} // namespace

qreal TextLayer::lineStart(const QFontMetricsF& metrics) const
{
    const QRectF area = frame();
    if (m_alignment & Qt::AlignHCenter)
        return area.left() + (area.width() - metrics.horizontalAdvance(m_string)) / 2;
    if (m_alignment & Qt::AlignRight)
        return area.left() + area.width() - metrics.horizontalAdvance(m_string);
    return area.left();
}

QRectF TextLayer::contentBounds() const
{
    if (m_string.isEmpty())
        return frame();
    const QFontMetricsF metrics(canvasFont(m_font, m_fontSize));
    const qreal overhang = m_fontSize * glyphOverhang;
    const QRectF line(lineStart(metrics), frame().top(), metrics.horizontalAdvance(m_string), metrics.height());
    return frame() | line.adjusted(-overhang, -overhang, overhang, overhang);
}

void TextLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_string.isEmpty())
        return;
    const QFont font = canvasFont(m_font, m_fontSize);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addText(QPointF(lineStart(metrics), frame().top() + metrics.ascent()), font, m_string);
    painter.fillPath(outline, m_foregroundColor);
    painter.restore();
}

} // namespace orvel
