#pragma once

#include "Annotations/render/layers/DrawableElement.h"
#include "Annotations/render/layers/Layer.h"

namespace orvel {

// A plain layer that the canvas finds by id; the id is empty until set.
class CanvasLayer : public Layer, public DrawableElement {
public:
    QString id() const override { return m_id; }
    void setId(const QString& id) override { m_id = id; }

private:
    QString m_id;
};

} // namespace orvel
