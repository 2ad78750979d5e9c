#pragma once

#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/layers/ShapeLayer.h"

#include <QTransform>

#include <optional>
#include <tuple>
#include <vector>

namespace orvel {

// Shows its contents (a pattern or a colour swatch) only where the shapes of
// the obfuscation rectangles, sublayers of its mask layer, are painted.
class ObfuscateLayer : public Layer {
public:
    ObfuscateLayer();

    Layer* maskLayer() const { return m_maskLayer.get(); }

protected:
    void paintThroughMask(QPainter& painter) override;

private:
    // The contents composed with the mask around one group of shapes.
    struct Group {
        QRect pixels;
        QImage composed;
    };
    // What the groups were composed from: while it stays, they are shown again.
    struct Composition {
        qint64 contents = 0;
        QRectF frame;
        QTransform transform;
        qreal ratio = 1;
        // Each shape, by its stacking and drawing.
        std::vector<std::tuple<const Layer*, qreal, ShapeLayer::Drawing>> shapes;

        bool operator==(const Composition&) const = default;
    };

    // The composition the painter would make now, or none when the layer or
    // a shape paints more than its contents or its drawing tells.
    std::optional<Composition> composition(const QPainter& painter) const;
    // Where the groups of overlapping shapes lie, in the painter's pixels.
    std::vector<QRect> groupPixels(const QTransform& transform) const;

    std::unique_ptr<Layer> m_maskLayer;
    std::optional<Composition> m_composed;
    std::vector<Group> m_groups;
};

} // namespace orvel
