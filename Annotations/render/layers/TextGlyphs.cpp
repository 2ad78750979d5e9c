#include "Annotations/render/layers/TextGlyphs.h"

#include "Annotations/model/CanvasFont.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace orvel {

namespace {

// Where a colour picture glyph draws. Asking the font decodes the picture,
// and a text being typed asks again for each of its emoji at every key: the
// answers are kept for the life of the process (a few emoji at a few sizes).
QRectF pictureBounds(const QRawFont& font, quint32 glyph)
{
    static QMutex guard;
    static QHash<QString, QRectF> known;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font.familyName(), font.styleName())
                            .arg(font.pixelSize())
                            .arg(glyph);
    const QMutexLocker locked(&guard);
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    const QRectF bounds = font.boundingRect(glyph);
    known.insert(key, bounds);
    return bounds;
}

// What stands for a character no font has, where the font's own stand-in
// glyph draws nothing: a hollow box, as tall as the font's capitals and
// about as wide as the stand-in's advance, on the baseline at the glyph's
// origin, so that the user sees it is there.
QPainterPath missingGlyphBox(const QRawFont& font)
{
    const qreal advance = font.advancesForGlyphIndexes(QList<quint32>{0}).value(0).x();
    const qreal height = font.capHeight() > 0 ? font.capHeight() : font.ascent() * 0.7;
    const qreal stroke = std::max<qreal>(1, font.pixelSize() / 16);
    const qreal width = std::max(advance * 0.8, 3 * stroke);
    const QRectF outer((advance - width) / 2, -height, width, height);
    const QRectF inner = outer.adjusted(stroke, stroke, -stroke, -stroke);
    QPainterPath box;
    box.addRect(outer);
    // The inner edge runs the other way round, so that the box stays hollow
    // among outlines filled by winding.
    box.moveTo(inner.topLeft());
    box.lineTo(inner.bottomLeft());
    box.lineTo(inner.bottomRight());
    box.lineTo(inner.topRight());
    box.closeSubpath();
    return box;
}

} // namespace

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
                m_pictureBounds |= pictureBounds(font, glyphs.at(index)).translated(positions.at(index));
            run.setPositions(positions);
            m_pictures.append(run);
            continue;
        }
        for (qsizetype index = 0; index < glyphs.size(); ++index) {
            QPainterPath outline = font.pathForGlyph(glyphs.at(index));
            if (glyphs.at(index) == 0 && outline.isEmpty())
                outline = missingGlyphBox(font);
            m_outlines.addPath(outline.translated(positions.at(index)));
        }
    }
}

void TextGlyphs::drawPictures(QPainter& painter) const
{
    for (const QGlyphRun& run : m_pictures)
        painter.drawGlyphRun(QPointF(), run);
}

} // namespace orvel
