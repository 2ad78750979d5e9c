#pragma once

#include "Annotations/render/layers/DrawableElement.h"
#include "Annotations/render/layers/ShapeLayer.h"

namespace orvel {

// A shape layer that the canvas finds by id: a figure's shape, a badge, a
// text's border. The id is empty until set.
class CanvasShapeLayer : public ShapeLayer, public DrawableElement {
public:
    QString id() const override { return m_id; }
    void setId(const QString& id) override { m_id = id; }

private:
    QString m_id;
};

} // namespace orvel
