/*
 * Draws one unwrapped line of text, aligned within the frame by its advance. The setters only
 * store values; outline() notices a change by comparing them with those its glyphs were made from,
 * and clears the picture as it makes new ones.
 */
#include "Annotations/render/layers/TextLayer.h"

#include "Annotations/model/CanvasFont.h"
#include "Annotations/model/TextLayoutHelper.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvel {

// Laying out the glyphs and filling them is slow: the outline is made again
// only when the line or the frame's size changes, and drawn from a picture.
const TextLayer::Outline& TextLayer::outline() const
{
    const Line line{m_string, m_font, m_fontSize, m_alignment, m_foregroundColor, frame().size()};
    if (m_outline && m_outline->line == line)
        return *m_outline;
    QFont sized = m_font;
    sized.setPointSizeF(m_fontSize);
    const qreal advance = QFontMetricsF(canvasFont(m_font, m_fontSize)).horizontalAdvance(m_string);
    // In a frame 100 wide, an advance of 60 starts at 20 centred and at 40 on the right; one of
    // 140 starts at -20 centred and sticks out on both sides.
    qreal start = 0;
    if (m_alignment & Qt::AlignHCenter)
        start = (frame().width() - advance) / 2;
    else if (m_alignment & Qt::AlignRight)
        start = frame().width() - advance;
    m_outline = Outline{line, TextGlyphs(TextLayoutHelper::glyphRuns(m_string, sized, std::nullopt), {start, 0})};
    m_picture.clear();
    return *m_outline;
}

QRectF TextLayer::contentBounds() const
{
    if (m_string.isEmpty())
        return frame();
    return frame() | outline().glyphs.bounds().translated(frame().topLeft());
}

void TextLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_string.isEmpty())
        return;
    // Must run before the picture is painted, since it clears a picture of an older line.
    const Outline& made = outline();
    m_picture.paint(painter, frame().topLeft(), made.glyphs.bounds(), [&](QPainter& picture) {
        picture.setRenderHint(QPainter::Antialiasing);
        picture.fillPath(made.glyphs.outlines(), m_foregroundColor);
        made.glyphs.drawPictures(picture);
    });
}

} // namespace orvel
