#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/layers/CanvasLayer.h"
#include "Annotations/render/layers/PixelGridPicture.h"
#include "Annotations/render/layers/TextGlyphs.h"

#include <QImage>
#include <QPainterPath>

#include <functional>
#include <optional>

namespace orvel {

// A text annotation painted in its style (font, fill, outline and shadow)
// from the top left of its render frame, one line per line break and wrapped
// where its box wraps it (TextLayoutHelper::lineWidth). With its
// legibility effect on, a thick white outline over a soft dark shadow lies
// under the glyphs, so the text reads on any picture. Colour emoji are drawn
// in their own colours over all that, casting the text's shadow but taking
// neither its colours nor its outlines. The glyph outlines are made once per
// text and style, the blurred shadows once per device pixel ratio, and the
// finished text is drawn once into a picture on the device's pixel grid:
// moving the text by whole pixels only places it elsewhere.
class TextAnnotationLayer : public CanvasLayer {
public:
    // Shows the text as the model has it now.
    void show(const Text& text);

    QString text() const { return m_text; }
    bool isLegibilityEnabled() const { return m_legibilityEnabled; }
    const TextAttributes& attributes() const { return m_attributes; }
    // Where the lines wrap, from the frame's left; none: only at line breaks.
    std::optional<qreal> lineWidth() const { return m_lineWidth; }

protected:
    void drawContents(QPainter& painter) const override;
    // The frame and whatever the glyphs, outlines and shadows cover.
    QRectF contentBounds() const override;

private:
    // A blurred shadow and where its top left lies from the frame's.
    struct PlacedShadow {
        QImage image;
        QPointF origin;
    };
    // The glyphs and outlines to paint, from the frame's top left.
    struct Shapes {
        TextGlyphs glyphs;
        QPainterPath legibilityOutline;
        // What the glyphs and their outlines cover.
        QRectF glyphArea;
        // Everything the text paints, shadows included.
        QRectF bounds;
    };
    struct Shadows {
        qreal ratio = 1;
        std::optional<PlacedShadow> legibility;
        std::optional<PlacedShadow> text;
    };

    const Shapes& shapes() const;
    const Shadows& shadows(qreal ratio) const;
    void drawText(QPainter& painter, const Shapes& made, const Shadows& blurred) const;
    TextGlyphs laidOutGlyphs() const;
    void drawGlyphs(QPainter& painter, const TextGlyphs& glyphs, const QColor& fill, const QColor& outline) const;
    // The glyphs widened by the legibility outline.
    QPainterPath legibilityOutline(const QPainterPath& glyphs) const;
    qreal outlineWidth() const;
    // The shadow of what `draw` paints within `shape`, in the shadow's
    // colour, blurred and moved by the shadow's offset.
    static PlacedShadow shadowOf(const QRectF& shape, const TextShadow& shadow, qreal ratio,
                                 const std::function<void(QPainter&)>& draw);
    // Where that shadow lies, in points.
    static QRectF shadowArea(const QRectF& shape, const TextShadow& shadow);

    QString m_text;
    TextAttributes m_attributes;
    qreal m_fontSize = 0;
    std::optional<qreal> m_lineWidth;
    bool m_legibilityEnabled = false;
    mutable std::optional<Shapes> m_shapes;
    mutable std::optional<Shadows> m_shadows;
    mutable PixelGridPicture m_picture;
};

} // namespace orvel
