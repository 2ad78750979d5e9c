#pragma once

#include "Annotations/render/layers/HiglightRectArea.h"
#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/layers/PixelGridPicture.h"
#include "Annotations/render/layers/ShapeLayer.h"

#include <QHash>

#include <optional>
#include <vector>

namespace orvel {

// Dims the whole canvas except the highlight rectangles (each shrunk by 4
// points); fully transparent while there are none.
class HiglightsLayer : public Layer {
public:
    HiglightsLayer();

    // Stores the area, replacing the one with its id.
    void insertArea(const HiglightRectArea& area);
    // Returns whether there was an area with the id.
    bool removeArea(const QString& id);
    std::optional<HiglightRectArea> area(const QString& id) const;
    std::vector<HiglightRectArea> rectAreas() const;
    std::vector<QRectF> rects() const;

    ShapeLayer* maskLayer() const { return m_maskLayer.get(); }

    // Makes the mask cover the whole layer except the rectangles.
    virtual void updateMask(const std::vector<QRectF>& rects);

protected:
    void layoutSublayers() override;
    void paintThroughMask(QPainter& painter) override;

private:
    void rectAreasDidChange();

    std::unique_ptr<ShapeLayer> m_maskLayer;
    QHash<QString, HiglightRectArea> m_rectAreas;
    // What the picture of the dimming shows.
    struct Dimming {
        QPainterPath path;
        QColor color;
    } m_pictured;
    PixelGridPicture m_picture;
};

} // namespace orvel
