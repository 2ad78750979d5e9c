#pragma once

#include "Annotations/model/Rect.h"
#include "Annotations/render/styles/LayerUISettings.h"

namespace orvel {

// An outlined rectangle is an unfilled stroke of its colour and line width.
// Obfuscated and highlighted areas ignore colour and width: their shapes only
// mark where the canvas's obfuscation and highlight layers act, and are
// filled without a stroke.
class RectStyleCreator {
public:
    static LayerUISettings style(const Rect& rect);
};

} // namespace orvel
