#pragma once

#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/selection/PenSelectionDash.h"
#include "Annotations/render/styles/LayerUISettings.h"

#include <QPainterPath>
#include <QStringList>

#include <map>
#include <optional>

class QPen;
class QVariantAnimation;

namespace orvel {

// A layer that fills and strokes a path. Lengths (line width, dash) are in
// canvas points; a line width of 0 strokes nothing.
class ShapeLayer : public Layer {
public:
    ShapeLayer();
    ~ShapeLayer() override;

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath& path) { m_path = path; }

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width) { m_lineWidth = width; }

    // No colour: that part is not painted.
    std::optional<QColor> strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const std::optional<QColor>& color) { m_strokeColor = color; }
    std::optional<QColor> fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<QColor>& color) { m_fillColor = color; }

    Qt::PenJoinStyle lineJoin() const { return m_lineJoin; }
    void setLineJoin(Qt::PenJoinStyle join) { m_lineJoin = join; }
    Qt::PenCapStyle lineCap() const { return m_lineCap; }
    void setLineCap(Qt::PenCapStyle cap) { m_lineCap = cap; }
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule) { m_fillRule = rule; }

    qreal lineDashPhase() const { return m_lineDashPhase; }
    void setLineDashPhase(qreal phase) { m_lineDashPhase = phase; }
    // No pattern, or an empty one, draws a solid line.
    std::optional<std::vector<qreal>> lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(const std::optional<std::vector<qreal>>& pattern) { m_lineDashPattern = pattern; }

    // Paints the layer as the style says.
    void apply(const LayerUISettings& style);

    // Shows the dash and lets its phase crawl; a dash already running under
    // the same key is replaced.
    void animateDash(const PenSelectionDash& dash);
    void removeAnimation(const QString& key);
    QStringList animationKeys() const;

protected:
    void drawContents(QPainter& painter) const override;
    // The path with as much of the stroke as a miter or a square cap may add.
    QRectF contentBounds() const override;

private:
    // The pen that strokes the path, or none when nothing is stroked.
    std::optional<QPen> strokePen() const;

    QPainterPath m_path;
    qreal m_lineWidth = 1;
    std::optional<QColor> m_strokeColor;
    std::optional<QColor> m_fillColor = QColor(Qt::black);
    Qt::PenJoinStyle m_lineJoin = Qt::MiterJoin;
    Qt::PenCapStyle m_lineCap = Qt::FlatCap;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    qreal m_lineDashPhase = 0;
    std::optional<std::vector<qreal>> m_lineDashPattern;
    std::map<QString, std::unique_ptr<QVariantAnimation>> m_animations;
};

} // namespace orvel
