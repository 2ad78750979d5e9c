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

ShapeLayer::~ShapeLayer() = default;

void ShapeLayer::apply(const LayerUISettings& style)
{
    m_lineWidth = style.lineWidth;
    m_strokeColor = style.strokeColor;
    m_fillColor = style.fillColor;
    m_lineJoin = style.lineJoin;
    m_lineCap = style.lineCap;
    m_fillRule = style.fillRule;
    m_lineDashPhase = style.lineDash.phase;
    m_lineDashPattern = style.lineDash.lengths;
}

void ShapeLayer::animateDash(const PenSelectionDash& dash)
{
    m_lineDashPattern = std::vector<qreal>(dash.lineDashPattern.begin(), dash.lineDashPattern.end());

    auto animation = std::make_unique<QVariantAnimation>();
    animation->setStartValue(qreal(dash.fromValue));
    animation->setEndValue(qreal(dash.toValue));
    animation->setDuration(int(dash.duration * 1000));
    // A repeat count beyond any loop count repeats without end.
    const bool endless = dash.repeatCount >= float(std::numeric_limits<int>::max());
    animation->setLoopCount(endless ? -1 : int(dash.repeatCount));
    QObject::connect(animation.get(), &QVariantAnimation::valueChanged, animation.get(), [this](const QVariant& phase) {
        m_lineDashPhase = phase.toReal();
        setNeedsDisplay();
    });
    animation->start();
    m_animations[dash.animationKey] = std::move(animation);
}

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
    if (m_lineWidth <= 0 || !isVisible(m_strokeColor))
        return std::nullopt;
    QPen pen(*m_strokeColor, m_lineWidth, Qt::SolidLine, m_lineCap, m_lineJoin);
    pen.setMiterLimit(shapeMiterLimit);
    if (m_lineDashPattern && !m_lineDashPattern->empty()) {
        // Qt measures dashes in pen widths and wants on/off pairs; an odd
        // pattern repeats once to make pairs.
        QList<qreal> pattern;
        for (int repeat = 0; repeat < (m_lineDashPattern->size() % 2 == 0 ? 1 : 2); ++repeat) {
            for (const qreal length : *m_lineDashPattern)
                pattern.append(length / m_lineWidth);
        }
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_lineDashPhase / m_lineWidth);
    }
    return pen;
}

QRectF ShapeLayer::contentBounds() const
{
    QRectF bounds = Layer::contentBounds();
    if (m_path.isEmpty())
        return bounds;
    // Qt lets a miter reach its limit in line widths from the joint.
    const bool mitered = m_lineJoin == Qt::MiterJoin || m_lineJoin == Qt::SvgMiterJoin;
    const qreal reach = !strokePen() ? 0 : mitered ? m_lineWidth * shapeMiterLimit : m_lineWidth / 2 * M_SQRT2;
    return bounds | m_path.controlPointRect().adjusted(-reach, -reach, reach, reach);
}

void ShapeLayer::drawContents(QPainter& painter) const
{
    Layer::drawContents(painter);
    if (m_path.isEmpty())
        return;
    if (isVisible(m_fillColor)) {
        QPainterPath filled = m_path;
        filled.setFillRule(m_fillRule);
        painter.fillPath(filled, *m_fillColor);
    }
    if (const std::optional<QPen> pen = strokePen())
        painter.strokePath(m_path, *pen);
}

} // namespace orvel
