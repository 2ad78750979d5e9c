#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/layers/CanvasLayer.h"

#include <QImage>
#include <QPainterPath>

#include <functional>
#include <optional>

namespace orvel {

// A text annotation painted in its style (font, fill, outline and shadow)
// from the top left of its render frame, one line per line break. With its
// legibility effect on, a thick white outline over a soft dark shadow lies
// under the glyphs, so the text reads on any picture. The glyph outlines and
// the blurred shadows are made once and kept until the text, its style, its
// frame or the device pixel ratio changes.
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
    // A blurred shadow and where its top left lies on the canvas.
    struct PlacedShadow {
        QImage image;
        QPointF origin;
    };
    // What painting the text takes, made for one frame and device pixel ratio.
    struct Picture {
        QRectF frame;
        qreal ratio = 1;
        QPainterPath glyphs;
        QPainterPath legibilityOutline;
        std::optional<PlacedShadow> legibilityShadow;
        std::optional<PlacedShadow> shadow;
    };

    const Picture& picture(qreal ratio) const;
    QPainterPath glyphOutlines() const;
    void drawGlyphs(QPainter& painter, const QPainterPath& glyphs, const QColor& fill, const QColor& outline) const;
    // The glyphs widened by the legibility outline.
    QPainterPath legibilityOutline(const QPainterPath& glyphs) const;
    // The shadow of `shape` filled and stroked as `draw` does it, blurred and
    // moved by the shadow's offset.
    static PlacedShadow shadowOf(const QPainterPath& shape, const TextShadow& shadow, qreal ratio,
                                 const std::function<void(QPainter&)>& draw);

    QString m_text;
    TextAttributes m_attributes;
    qreal m_fontSize = 0;
    bool m_legibilityEnabled = false;
    mutable std::optional<Picture> m_picture;
};

} // namespace orvel
