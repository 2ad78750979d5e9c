/*
 * Paints a styled text with its outlines and blurred shadows, keeping the slow results between
 * paints. show() takes over the model's values and drops what was made from the old ones; shapes()
 * then lays out glyphs on demand, and shadows() blurs them for one pixel ratio. Both measure from
 * the frame's top left, so a move leaves them valid. The bounds need only the shapes, as a
 * shadow's area is computed without blurring it.
 */
#include "Annotations/render/layers/TextAnnotationLayer.h"

#include "Annotations/model/CanvasFont.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/render/layers/ImageBlur.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace orvel {

namespace {

// Glyphs without a colour of their own are black, as in any text view.
const QColor defaultTextColor = Qt::black;

// The legibility outline is 8 points wide at a font size of 30, and its
// shadow falls 2 points below it, black at half opacity, blurred by 2.
constexpr qreal legibilityOutlinePerFontPoint = 8.0 / 30.0;
const TextShadow legibilityShadow{QColor(0, 0, 0, 128), QPointF(0, -2), 2};

} // namespace

// The comparison must come before the members are overwritten. A new position or z position alone
// drops nothing; a new frame width counts only if it changes the wrapping width.
void TextAnnotationLayer::show(const Text& text)
{
    const TextAttributes attributes = text.style.attributes();
    const qreal fontSize = text.style.fontSize.value_or(TextParams::defaultFontSize);
    const std::optional<qreal> lineWidth = TextLayoutHelper::lineWidth(text.text, attributes, text.frame().width());
    if (text.text != m_text || attributes != m_attributes || fontSize != m_fontSize
        || text.legibilityEffectEnabled != m_legibilityEnabled || lineWidth != m_lineWidth) {
        // The shadows and the picture are made from the shapes, so the three go together.
        m_shapes.reset();
        m_shadows.reset();
        m_picture.clear();
    }
    m_text = text.text;
    m_attributes = attributes;
    m_fontSize = fontSize;
    m_lineWidth = lineWidth;
    m_legibilityEnabled = text.legibilityEffectEnabled;
    setFrame(text.renderFrame());
    setZPosition(text.zPosition);
}

QRectF TextAnnotationLayer::contentBounds() const
{
    const QRectF bounds = CanvasLayer::contentBounds();
    if (m_text.isEmpty())
        return bounds;
    return bounds | shapes().bounds.translated(frame().topLeft());
}

void TextAnnotationLayer::drawContents(QPainter& painter) const
{
    CanvasLayer::drawContents(painter);
    if (m_text.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shadows are requested inside the callback, so nothing is blurred unless the picture is
    // really drawn.
    m_picture.paint(painter, frame().topLeft(), shapes().bounds,
                    [&](QPainter& picture) { drawText(picture, shapes(), shadows(ratio)); });
}

// Paints from the bottom up: the legibility shadow, its white outline, the text's own shadow, then
// the glyphs. The text's shadow therefore falls on the white outline and not beneath it.
void TextAnnotationLayer::drawText(QPainter& painter, const Shapes& made, const Shadows& blurred) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (blurred.legibility) {
        painter.drawImage(blurred.legibility->origin, blurred.legibility->image);
        painter.fillPath(made.legibilityOutline, Qt::white);
    }
    if (blurred.text)
        painter.drawImage(blurred.text->origin, blurred.text->image);
    const QColor fill = m_attributes.foregroundColor.value_or(defaultTextColor);
    // An outline without a colour of its own takes the fill's.
    drawGlyphs(painter, made.glyphs, fill, m_attributes.strokeColor.value_or(fill));
    painter.restore();
}

// Laying out glyphs is slow; it is done once per text and style.
const TextAnnotationLayer::Shapes& TextAnnotationLayer::shapes() const
{
    if (m_shapes)
        return *m_shapes;
    Shapes made{laidOutGlyphs(), {}, {}, {}};
    // A stroke is centred on the glyph's edge, so only half its width lies outside.
    const qreal outline = outlineWidth() / 2;
    made.glyphArea = made.glyphs.bounds().adjusted(-outline, -outline, outline, outline);
    made.bounds = made.glyphArea;
    if (m_legibilityEnabled) {
        made.legibilityOutline = legibilityOutline(made.glyphs.outlines());
        const QRectF outlined = made.legibilityOutline.boundingRect();
        made.bounds |= outlined | shadowArea(outlined, legibilityShadow);
    }
    if (const std::optional<TextShadow>& shadow = m_attributes.shadow)
        made.bounds |= shadowArea(made.glyphArea, *shadow);
    m_shapes = std::move(made);
    return *m_shapes;
}

// Blurs are the slow part of a text; they are made again for another pixel
// ratio only.
const TextAnnotationLayer::Shadows& TextAnnotationLayer::shadows(qreal ratio) const
{
    // Only one ratio is kept: painting alternately at 1 and 2 blurs anew each time.
    if (m_shadows && m_shadows->ratio == ratio)
        return *m_shadows;
    const Shapes& made = shapes();
    Shadows blurred{ratio, std::nullopt, std::nullopt};
    if (m_legibilityEnabled) {
        blurred.legibility = shadowOf(made.legibilityOutline.boundingRect(), legibilityShadow, ratio,
                                      [&](QPainter& painter) { painter.fillPath(made.legibilityOutline, Qt::black); });
    }
    if (const std::optional<TextShadow>& shadow = m_attributes.shadow) {
        blurred.text = shadowOf(made.glyphArea, *shadow, ratio,
                                [&](QPainter& painter) { drawGlyphs(painter, made.glyphs, Qt::black, Qt::black); });
    }
    m_shadows = std::move(blurred);
    return *m_shadows;
}

qreal TextAnnotationLayer::outlineWidth() const
{
    // A stroke width of -3 at a font size of 40 gives 1.2 points; the sign only chooses the
    // painting mode in drawGlyphs().
    return std::abs(m_attributes.strokeWidth.value_or(0)) * m_fontSize / 100;
}

TextGlyphs TextAnnotationLayer::laidOutGlyphs() const
{
    QFont sized = m_attributes.font;
    sized.setPointSizeF(m_fontSize);
    return TextGlyphs(TextLayoutHelper::glyphRuns(m_text, sized, m_lineWidth));
}

// The outline width is a percentage of the font size: a negative one strokes
// the filled glyphs, a positive one strokes them without filling. Emoji are
// neither filled nor stroked: they keep their own colours.
void TextAnnotationLayer::drawGlyphs(QPainter& painter, const TextGlyphs& glyphs, const QColor& fill,
                                     const QColor& outline) const
{
    const qreal outlinePercent = m_attributes.strokeWidth.value_or(0);
    // At 0 the glyphs are only filled. The stroke has to be skipped then, because a pen of width 0
    // draws a hairline in Qt.
    if (outlinePercent <= 0)
        painter.fillPath(glyphs.outlines(), fill);
    if (outlinePercent != 0)
        painter.strokePath(glyphs.outlines(),
                           QPen(outline, outlineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyphs.drawPictures(painter);
}

QPainterPath TextAnnotationLayer::legibilityOutline(const QPainterPath& glyphs) const
{
    QPainterPathStroker stroker;
    // At a font size of 30 the stroke is 8 wide, which widens the glyphs by 4 on each side.
    stroker.setWidth(m_fontSize * legibilityOutlinePerFontPoint);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(glyphs);
    // The stroke is only a band along the edges; adding the glyphs fills their insides. Under the
    // path's default odd-even rule, overlaps of the two could become holes.
    outline.addPath(glyphs);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// A positive vertical offset lifts the shadow, as shadows are offset upwards
// on screen. Whatever `draw` paints, in any colours, casts the shadow's colour
// through its coverage alone.
TextAnnotationLayer::PlacedShadow TextAnnotationLayer::shadowOf(const QRectF& shape, const TextShadow& shadow,
                                                                qreal ratio,
                                                                const std::function<void(QPainter&)>& draw)
{
    // Undoes the offset that shadowArea() adds, giving the room around the unmoved shape; the
    // returned origin adds it again. For a 100 by 20 shape at (0, 0) with blur 2 and offset (0,
    // -2), the area starts at (-6, -6) and measures 112 by 32. At ratio 2 the image has 224 by 64
    // pixels, and the origin is (-6, -4).
    const QRectF area = shadowArea(shape, shadow).translated(-shadow.offset.x(), shadow.offset.y());
    QImage image(qCeil(area.width() * ratio), qCeil(area.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadowPainter(&image);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.scale(ratio, ratio);
        shadowPainter.translate(-area.topLeft());
        draw(shadowPainter);
        // The fill below covers the image in pixels, so the scaling to points must be gone.
        // SourceIn then replaces the colours but keeps the coverage.
        shadowPainter.resetTransform();
        shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shadowPainter.fillRect(image.rect(), shadow.color);
    }
    image = blurred(image, shadow.blurRadius * ratio);
    // Set only after painting: a painter on an image with a ratio scales by itself, which would
    // double the scaling above.
    image.setDevicePixelRatio(ratio);
    return {image, area.topLeft() + QPointF(shadow.offset.x(), -shadow.offset.y())};
}

QRectF TextAnnotationLayer::shadowArea(const QRectF& shape, const TextShadow& shadow)
{
    // Room for the blur to spread: a radius of 2 gives 6 points on each side.
    const qreal margin = shadow.blurRadius * 2 + 2;
    return shape.adjusted(-margin, -margin, margin, margin)
        .translated(shadow.offset.x(), -shadow.offset.y());
}

} // namespace orvel
