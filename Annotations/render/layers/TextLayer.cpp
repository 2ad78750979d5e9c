#include "Annotations/render/layers/TextLayer.h"

#include "Annotations/model/CanvasFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

// Laying out the glyphs and filling them is slow: the outline is made again
// only when the line or the frame's size changes, and drawn from a picture.
const TextLayer::Outline& TextLayer::outline() const
{
    const Line line{m_string, m_font, m_fontSize, m_alignment, m_foregroundColor, frame().size()};
    if (m_outline && m_outline->line == line)
        return *m_outline;
    const QFont font = canvasFont(m_font, m_fontSize);
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(m_string);
    qreal start = 0;
    if (m_alignment & Qt::AlignHCenter)
        start = (frame().width() - advance) / 2;
    else if (m_alignment & Qt::AlignRight)
        start = frame().width() - advance;
    QPainterPath glyphs;
    glyphs.addText(QPointF(start, metrics.ascent()), font, m_string);
    m_outline = Outline{line, glyphs};
    m_picture.clear();
    return *m_outline;
}

QRectF TextLayer::contentBounds() const
{
    if (m_string.isEmpty())
        return frame();
    return frame() | outline().glyphs.boundingRect().translated(frame().topLeft());
}

void TextLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_string.isEmpty())
        return;
    const Outline& made = outline();
    m_picture.paint(painter, frame().topLeft(), made.glyphs.boundingRect(), [&](QPainter& picture) {
        picture.setRenderHint(QPainter::Antialiasing);
        picture.fillPath(made.glyphs, m_foregroundColor);
    });
}

} // namespace orvel
