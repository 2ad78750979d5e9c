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
    m_text = text.text;
    m_attributes = text.style.attributes();
    m_fontSize = text.style.fontSize.value_or(TextParams::defaultFontSize);
    m_legibilityEnabled = text.legibilityEffectEnabled;
    setFrame(text.renderFrame());
    setZPosition(text.zPosition);
}

void TextAnnotationLayer::drawContents(QPainter& painter) const
{
    CanvasLayer::drawContents(painter);
    if (m_text.isEmpty())
        return;
    const QFont font = canvasFont(m_attributes.font, m_fontSize);
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    qreal baseline = frame().top() + metrics.ascent();
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        glyphs.addText(frame().left(), baseline, font, line);
        baseline += metrics.lineSpacing();
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_legibilityEnabled)
        drawLegibilityOutline(painter, glyphs);
    if (const std::optional<TextShadow>& shadow = m_attributes.shadow) {
        drawShadow(painter, glyphs.boundingRect(), *shadow,
                   [&](QPainter& shadowPainter) { drawGlyphs(shadowPainter, glyphs, shadow->color, shadow->color); });
    }
    const QColor fill = m_attributes.foregroundColor.value_or(defaultTextColor);
    drawGlyphs(painter, glyphs, fill, m_attributes.strokeColor.value_or(fill));
    painter.restore();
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

// The shadow of the painted glyphs, blurred; a positive vertical offset lifts
// it, as shadows are offset upwards on screen.
void TextAnnotationLayer::drawLegibilityOutline(QPainter& painter, const QPainterPath& glyphs) const
{
    QPainterPathStroker stroker;
    stroker.setWidth(m_fontSize * legibilityOutlinePerFontPoint);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(glyphs);
    outline.addPath(glyphs);
    outline.setFillRule(Qt::WindingFill);
    drawShadow(painter, outline.boundingRect(), legibilityShadow,
               [&](QPainter& shadowPainter) { shadowPainter.fillPath(outline, legibilityShadow.color); });
    painter.fillPath(outline, Qt::white);
}

// The shadow of the painted glyphs, blurred; a positive vertical offset lifts
// it, as shadows are offset upwards on screen.
void TextAnnotationLayer::drawShadow(QPainter& painter, const QRectF& bounds, const TextShadow& shadow,
                                     const std::function<void(QPainter&)>& draw) const
{
    const qreal margin = shadow.blurRadius * 2 + 2;
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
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
    painter.drawImage(area.topLeft() + QPointF(shadow.offset.x(), -shadow.offset.y()), image);
}

} // namespace orvel
