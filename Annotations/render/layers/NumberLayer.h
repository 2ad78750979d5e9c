#pragma once

#include "Annotations/render/layers/CanvasShapeLayer.h"
#include "Annotations/render/layers/NumberTextLayer.h"

namespace orvel {

// A number badge: the layer's own path and style make the disc, its text
// layer shows the number, white and centred.
class NumberLayer : public CanvasShapeLayer {
public:
    NumberLayer();

    NumberTextLayer* textLayer() const { return m_textLayer; }

private:
    NumberTextLayer* m_textLayer;
};

} // namespace orvel
