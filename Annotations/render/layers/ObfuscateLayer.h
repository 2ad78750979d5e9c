#pragma once

#include "Annotations/render/layers/Layer.h"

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
    std::unique_ptr<Layer> m_maskLayer;
};

} // namespace orvel
