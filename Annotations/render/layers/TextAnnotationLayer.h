#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/layers/CanvasLayer.h"

namespace orvel {

// A text annotation painted in its style (font, fill, outline and shadow)
// from the top left of its render frame, one line per line break.
class TextAnnotationLayer : public CanvasLayer {
public:
    // Shows the text as the model has it now.
    void show(const Text& text);

    QString text() const { return m_text; }
    const TextAttributes& attributes() const { return m_attributes; }

protected:
    void drawContents(QPainter& painter) const override;

private:
    void drawGlyphs(QPainter& painter, const QPainterPath& glyphs, const QColor& fill, const QColor& outline) const;
    void drawShadow(QPainter& painter, const QPainterPath& glyphs, const TextShadow& shadow) const;

    QString m_text;
    TextAttributes m_attributes;
    qreal m_fontSize = 0;
};

} // namespace orvel
