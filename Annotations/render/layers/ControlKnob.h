#pragma once

#include "Annotations/render/layers/CanvasLayer.h"

namespace orvel {

// The layer of a knob: its square frame drawn as a circle.
class ControlKnob : public CanvasLayer {
public:
    ControlKnob();

protected:
    void layoutSublayers() override;
};

} // namespace orvel
