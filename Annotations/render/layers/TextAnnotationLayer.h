#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/layers/CanvasLayer.h"

#include <functional>

namespace orvel {

// A text annotation painted in its style (font, fill, outline and shadow)
// from the top left of its render frame, one line per line break. With its
// legibility effect on, a thick white outline over a soft dark shadow lies
// under the glyphs, so the text reads on any picture.
class TextAnnotationLayer : public CanvasLayer {
public:
    // Shows the text as the model has it now.
    void show(const Text& text);

    QString text() const { return m_text; }
    bool isLegibilityEnabled() const { return m_legibilityEnabled; }
    const TextAttributes& attributes() const { return m_attributes; }

protected:
    void drawContents(QPainter& painter) const override;

private:
    void drawGlyphs(QPainter& painter, const QPainterPath& glyphs, const QColor& fill, const QColor& outline) const;
    void drawLegibilityOutline(QPainter& painter, const QPainterPath& glyphs) const;
    // Paints what `draw` paints, blurred, moved by the shadow's offset.
    void drawShadow(QPainter& painter, const QRectF& bounds, const TextShadow& shadow,
                    const std::function<void(QPainter&)>& draw) const;

    QString m_text;
    TextAttributes m_attributes;
    qreal m_fontSize = 0;
    bool m_legibilityEnabled = false;
};

} // namespace orvel
