/*
 * Paints a path with an optional fill and stroke, and can keep its dash pattern moving. The
 * setters and the style only store values in m_drawing; painting compares that with the drawing
 * last pictured and clears the picture when they differ. Painting and the bounds both ask
 * strokePen() whether there is a stroke, so they agree on it. In this code only a running dash
 * animation requests a redraw.
 */
#include "Annotations/render/layers/ShapeLayer.h"

#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <cmath>

namespace orvel {

namespace {

// The miter limit of a shape layer; a pen's own default is 2.
constexpr qreal shapeMiterLimit = 10;

bool isVisible(const std::optional<QColor>& color)
{
    return color && color->isValid() && color->alpha() > 0;
}

} // namespace

ShapeLayer::ShapeLayer() = default;

// Defined where QVariantAnimation is a complete type, since destroying the map deletes the
// animations.
ShapeLayer::~ShapeLayer() = default;

void ShapeLayer::apply(const LayerUISettings& style)
{
    m_drawing.lineWidth = style.lineWidth;
    m_drawing.strokeColor = style.strokeColor;
    m_drawing.fillColor = style.fillColor;
    m_drawing.lineJoin = style.lineJoin;
    m_drawing.lineCap = style.lineCap;
    m_drawing.fillRule = style.fillRule;
    m_drawing.lineDashPhase = style.lineDash.phase;
    m_drawing.lineDashPattern = style.lineDash.lengths;
}

// The map owns the animation, and its callback captures the layer: removing the key, replacing it
// or destroying the layer deletes the animation and so ends the callbacks.
void ShapeLayer::animateDash(const PenSelectionDash& dash)
{
    m_drawing.lineDashPattern = std::vector<qreal>(dash.lineDashPattern.begin(), dash.lineDashPattern.end());

    auto animation = std::make_unique<QVariantAnimation>();
    animation->setStartValue(qreal(dash.fromValue));
    animation->setEndValue(qreal(dash.toValue));
    // Seconds become milliseconds: 0.5 gives 500.
    animation->setDuration(int(dash.duration * 1000));
    // A repeat count beyond any loop count repeats without end.
    const bool endless = dash.repeatCount >= float(std::numeric_limits<int>::max());
    animation->setLoopCount(endless ? -1 : int(dash.repeatCount));
    QObject::connect(animation.get(), &QVariantAnimation::valueChanged, animation.get(), [this](const QVariant& phase) {
        m_drawing.lineDashPhase = phase.toReal();
        setNeedsDisplay();
    });
    animation->start();
    m_animations[dash.animationKey] = std::move(animation);
}

// The pattern and the last phase stay, so the dash halts where it is instead of turning solid.
void ShapeLayer::removeAnimation(const QString& key)
{
    m_animations.erase(key);
}

QStringList ShapeLayer::animationKeys() const
{
    QStringList keys;
    for (const auto& [key, animation] : m_animations)
        keys.append(key);
    return keys;
}

std::optional<QPen> ShapeLayer::strokePen() const
{
    // A zero-width pen would be a one-pixel hairline; a width of 0 means no stroke.
    if (m_drawing.lineWidth <= 0 || !isVisible(m_drawing.strokeColor))
        return std::nullopt;
    QPen pen(*m_drawing.strokeColor, m_drawing.lineWidth, Qt::SolidLine, m_drawing.lineCap, m_drawing.lineJoin);
    pen.setMiterLimit(shapeMiterLimit);
    if (m_drawing.lineDashPattern && !m_drawing.lineDashPattern->empty()) {
        // Qt measures dashes in pen widths and wants on/off pairs; an odd
        // pattern repeats once to make pairs.
        QList<qreal> pattern;
        // At a line width of 2, the lengths 4, 3, 2 become 2, 1.5, 1, 2, 1.5, 1, and a phase of 3
        // becomes 1.5.
        for (int repeat = 0; repeat < (m_drawing.lineDashPattern->size() % 2 == 0 ? 1 : 2); ++repeat) {
            for (const qreal length : *m_drawing.lineDashPattern)
                pattern.append(length / m_drawing.lineWidth);
        }
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_drawing.lineDashPhase / m_drawing.lineWidth);
    }
    return pen;
}

QRectF ShapeLayer::contentBounds() const
{
    const QRectF bounds = Layer::contentBounds();
    // An empty path is left out because its rectangle, grown by the stroke's reach, would pull the
    // area around (0, 0) into the bounds.
    return m_drawing.path.isEmpty() ? bounds : bounds | shapeBounds();
}

QRectF ShapeLayer::shapeBounds() const
{
    // Qt lets a miter reach its limit in line widths from the joint.
    const bool mitered = m_drawing.lineJoin == Qt::MiterJoin || m_drawing.lineJoin == Qt::SvgMiterJoin;
    const qreal width = m_drawing.lineWidth;
    // A width of 4 reaches 40 with mitered joins, otherwise about 2.83: the distance from a line's
    // end to the corner of its square cap.
    const qreal reach = !strokePen() ? 0 : mitered ? width * shapeMiterLimit : width / 2 * M_SQRT2;
    return m_drawing.path.controlPointRect().adjusted(-reach, -reach, reach, reach);
}

void ShapeLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_drawing.path.isEmpty())
        return;
    if (m_pictured != m_drawing) {
        m_picture.clear();
        m_pictured = m_drawing;
    }
    m_picture.paint(painter, QPointF(0, 0), shapeBounds(), [this](QPainter& picture) { drawShape(picture); });
}

void ShapeLayer::drawShape(QPainter& painter) const
{
    // The fill goes first, so the inner half of the stroke stays visible on top of it.
    if (isVisible(m_drawing.fillColor)) {
        QPainterPath filled = m_drawing.path;
        filled.setFillRule(m_drawing.fillRule);
        painter.fillPath(filled, *m_drawing.fillColor);
    }
    if (const std::optional<QPen> pen = strokePen())
        painter.strokePath(m_drawing.path, *pen);
}

} // namespace orvel
