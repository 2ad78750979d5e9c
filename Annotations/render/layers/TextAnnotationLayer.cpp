#include "Annotations/render/layers/TextAnnotationLayer.h"

#include "Annotations/model/CanvasFont.h"
#include "Annotations/render/layers/ImageBlur.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace orvel {

namespace {

// Glyphs without a colour of their own are black, as in any text view.
const QColor defaultTextColor = Qt::black;

// The legibility outline is 8 points wide at a font size of 30, and its
// shadow falls 2 points below it, black at half opacity, blurred by 2.
constexpr qreal legibilityOutlinePerFontPoint = 8.0 / 30.0;
const TextShadow legibilityShadow{QColor(0, 0, 0, 128), QPointF(0, -2), 2};

} // namespace

void TextAnnotationLayer::show(const Text& text)
{
    const TextAttributes attributes = text.style.attributes();
    const qreal fontSize = text.style.fontSize.value_or(TextParams::defaultFontSize);
    if (text.text != m_text || attributes != m_attributes || fontSize != m_fontSize
        || text.legibilityEffectEnabled != m_legibilityEnabled)
        m_picture.reset();
    m_text = text.text;
    m_attributes = attributes;
    m_fontSize = fontSize;
    m_legibilityEnabled = text.legibilityEffectEnabled;
    setFrame(text.renderFrame());
    setZPosition(text.zPosition);
}

void TextAnnotationLayer::drawContents(QPainter& painter) const
{
    CanvasLayer::drawContents(painter);
    if (m_text.isEmpty())
        return;
    const Picture& made = picture(painter.device() ? painter.device()->devicePixelRatioF() : 1.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (made.legibilityShadow) {
        painter.drawImage(made.legibilityShadow->origin, made.legibilityShadow->image);
        painter.fillPath(made.legibilityOutline, Qt::white);
    }
    if (made.shadow)
        painter.drawImage(made.shadow->origin, made.shadow->image);
    const QColor fill = m_attributes.foregroundColor.value_or(defaultTextColor);
    drawGlyphs(painter, made.glyphs, fill, m_attributes.strokeColor.value_or(fill));
    painter.restore();
}

// Shapes and blurs are the slow part of a text; a picture made for another
// frame or pixel ratio is made again.
const TextAnnotationLayer::Picture& TextAnnotationLayer::picture(qreal ratio) const
{
    if (m_picture && m_picture->frame == frame() && m_picture->ratio == ratio)
        return *m_picture;
    Picture made{frame(), ratio, glyphOutlines(), {}, std::nullopt, std::nullopt};
    if (m_legibilityEnabled) {
        made.legibilityOutline = legibilityOutline(made.glyphs);
        made.legibilityShadow = shadowOf(made.legibilityOutline, legibilityShadow, ratio, [&](QPainter& painter) {
            painter.fillPath(made.legibilityOutline, legibilityShadow.color);
        });
    }
    if (const std::optional<TextShadow>& shadow = m_attributes.shadow) {
        made.shadow = shadowOf(made.glyphs, *shadow, ratio, [&](QPainter& painter) {
            drawGlyphs(painter, made.glyphs, shadow->color, shadow->color);
        });
    }
    m_picture = std::move(made);
    return *m_picture;
}

QPainterPath TextAnnotationLayer::glyphOutlines() const
{
    const QFont font = canvasFont(m_attributes.font, m_fontSize);
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    qreal baseline = frame().top() + metrics.ascent();
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        glyphs.addText(frame().left(), baseline, font, line);
        baseline += metrics.lineSpacing();
    }
    return glyphs;
}

// The outline width is a percentage of the font size: a negative one strokes
// the filled glyphs, a positive one strokes them without filling.
void TextAnnotationLayer::drawGlyphs(QPainter& painter, const QPainterPath& glyphs, const QColor& fill,
                                     const QColor& outline) const
{
    const qreal outlinePercent = m_attributes.strokeWidth.value_or(0);
    if (outlinePercent <= 0)
        painter.fillPath(glyphs, fill);
    if (outlinePercent != 0) {
        const qreal width = std::abs(outlinePercent) * m_fontSize / 100;
        painter.strokePath(glyphs, QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

QPainterPath TextAnnotationLayer::legibilityOutline(const QPainterPath& glyphs) const
{
    QPainterPathStroker stroker;
    stroker.setWidth(m_fontSize * legibilityOutlinePerFontPoint);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(glyphs);
    outline.addPath(glyphs);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// A positive vertical offset lifts the shadow, as shadows are offset upwards
// on screen.
TextAnnotationLayer::PlacedShadow TextAnnotationLayer::shadowOf(const QPainterPath& shape, const TextShadow& shadow,
                                                                qreal ratio,
                                                                const std::function<void(QPainter&)>& draw)
{
    const qreal margin = shadow.blurRadius * 2 + 2;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage image(qCeil(area.width() * ratio), qCeil(area.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadowPainter(&image);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.scale(ratio, ratio);
        shadowPainter.translate(-area.topLeft());
        draw(shadowPainter);
    }
    image = blurred(image, shadow.blurRadius * ratio);
    image.setDevicePixelRatio(ratio);
    return {image, area.topLeft() + QPointF(shadow.offset.x(), -shadow.offset.y())};
}

} // namespace orvel
