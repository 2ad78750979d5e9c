#include "Annotations/render/layers/TextGlyphs.h"

#include "Annotations/model/CanvasFont.h"

#include <QPainter>
#include <QRawFont>

namespace orvel {

TextGlyphs::TextGlyphs(const QList<QGlyphRun>& runs, const QPointF& offset)
{
    // Glyph outlines overlap where a font draws one stroke over another.
    m_outlines.setFillRule(Qt::WindingFill);
    for (QGlyphRun run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += offset;
        if (keepsGlyphsAsPictures(font)) {
            for (qsizetype index = 0; index < glyphs.size(); ++index)
                m_pictureBounds |= font.boundingRect(glyphs.at(index)).translated(positions.at(index));
            run.setPositions(positions);
            m_pictures.append(run);
            continue;
        }
        for (qsizetype index = 0; index < glyphs.size(); ++index)
            m_outlines.addPath(font.pathForGlyph(glyphs.at(index)).translated(positions.at(index)));
    }
}

void TextGlyphs::drawPictures(QPainter& painter) const
{
    for (const QGlyphRun& run : m_pictures)
        painter.drawGlyphRun(QPointF(), run);
}

} // namespace orvel
