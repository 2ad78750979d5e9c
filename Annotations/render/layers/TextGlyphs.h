#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace orvel {

// Laid-out glyphs parted by how they can be drawn: the glyphs of outline
// fonts as one path, which may be filled, stroked and widened in the text's
// colours; the glyphs of fonts that keep colour pictures (emoji) as glyph
// runs, drawn as they are.
class TextGlyphs {
public:
    TextGlyphs() = default;
    // The runs as a layout places them, moved by `offset`.
    explicit TextGlyphs(const QList<QGlyphRun>& runs, const QPointF& offset = {});

    const QPainterPath& outlines() const { return m_outlines; }
    bool hasPictures() const { return !m_pictures.isEmpty(); }
    // What the outlines and the pictures cover.
    QRectF bounds() const { return m_outlines.boundingRect() | m_pictureBounds; }

    // Draws the pictures in their own colours.
    void drawPictures(QPainter& painter) const;

private:
    QPainterPath m_outlines;
    QList<QGlyphRun> m_pictures;
    QRectF m_pictureBounds;
};

} // namespace orvel
