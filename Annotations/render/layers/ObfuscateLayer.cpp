#include "Annotations/render/layers/ObfuscateLayer.h"

namespace orvel {

ObfuscateLayer::ObfuscateLayer() : m_maskLayer(std::make_unique<Layer>())
{
    setMask(m_maskLayer.get());
}

} // namespace orvel
