#pragma once

#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/layers/PixelGridPicture.h"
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

    // Everything that decides the pixels the shape paints.
    struct Drawing {
        QPainterPath path;
        qreal lineWidth = 1;
        std::optional<QColor> strokeColor;
        std::optional<QColor> fillColor = QColor(Qt::black);
        Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
        Qt::PenCapStyle lineCap = Qt::FlatCap;
        Qt::FillRule fillRule = Qt::WindingFill;
        qreal lineDashPhase = 0;
        std::optional<std::vector<qreal>> lineDashPattern;

        bool operator==(const Drawing&) const = default;
    };
    const Drawing& drawing() const { return m_drawing; }

    QPainterPath path() const { return m_drawing.path; }
    void setPath(const QPainterPath& path) { m_drawing.path = path; }

    qreal lineWidth() const { return m_drawing.lineWidth; }
    void setLineWidth(qreal width) { m_drawing.lineWidth = width; }

    // No colour: that part is not painted.
    std::optional<QColor> strokeColor() const { return m_drawing.strokeColor; }
    void setStrokeColor(const std::optional<QColor>& color) { m_drawing.strokeColor = color; }
    std::optional<QColor> fillColor() const { return m_drawing.fillColor; }
    void setFillColor(const std::optional<QColor>& color) { m_drawing.fillColor = color; }

    Qt::PenJoinStyle lineJoin() const { return m_drawing.lineJoin; }
    void setLineJoin(Qt::PenJoinStyle join) { m_drawing.lineJoin = join; }
    Qt::PenCapStyle lineCap() const { return m_drawing.lineCap; }
    void setLineCap(Qt::PenCapStyle cap) { m_drawing.lineCap = cap; }
    Qt::FillRule fillRule() const { return m_drawing.fillRule; }
    void setFillRule(Qt::FillRule rule) { m_drawing.fillRule = rule; }

    qreal lineDashPhase() const { return m_drawing.lineDashPhase; }
    void setLineDashPhase(qreal phase) { m_drawing.lineDashPhase = phase; }
    // No pattern, or an empty one, draws a solid line.
    std::optional<std::vector<qreal>> lineDashPattern() const { return m_drawing.lineDashPattern; }
    void setLineDashPattern(const std::optional<std::vector<qreal>>& pattern) { m_drawing.lineDashPattern = pattern; }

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

    // The path as far as its stroke reaches.
    QRectF shapeBounds() const;
    void drawShape(QPainter& painter) const;

    Drawing m_drawing;
    // The shape is drawn from a picture, made again when the drawing is no
    // longer the one pictured.
    mutable Drawing m_pictured;
    mutable PixelGridPicture m_picture;
    std::map<QString, std::unique_ptr<QVariantAnimation>> m_animations;
};

} // namespace orvel
