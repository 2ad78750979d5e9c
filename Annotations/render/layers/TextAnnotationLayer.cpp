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

} // namespace

void TextAnnotationLayer::show(const Text& text)
{
    m_text = text.text;
    m_attributes = text.style.attributes();
    m_fontSize = text.style.fontSize.value_or(TextParams::defaultFontSize);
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
    if (m_attributes.shadow)
        drawShadow(painter, glyphs, *m_attributes.shadow);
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
void TextAnnotationLayer::drawShadow(QPainter& painter, const QPainterPath& glyphs, const TextShadow& shadow) const
{
    const qreal margin = shadow.blurRadius * 2 + 2;
    const QRectF area = glyphs.boundingRect().adjusted(-margin, -margin, margin, margin);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image(qCeil(area.width() * ratio), qCeil(area.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadowPainter(&image);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.scale(ratio, ratio);
        shadowPainter.translate(-area.topLeft());
        drawGlyphs(shadowPainter, glyphs, shadow.color, shadow.color);
    }
    image = blurred(image, shadow.blurRadius * ratio);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(area.topLeft() + QPointF(shadow.offset.x(), -shadow.offset.y()), image);
}

} // namespace orvel
