#pragma once

#include "Annotations/render/layers/CanvasShapeLayer.h"

namespace orvel {

// The layer of a selected text's border.
class ControlBorder : public CanvasShapeLayer {};

} // namespace orvel
