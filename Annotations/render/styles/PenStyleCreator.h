#pragma once

#include "Annotations/model/Pen.h"
#include "Annotations/render/styles/LayerUISettings.h"

namespace orvel {

// A pen is an unfilled stroke of its colour and line width.
class PenStyleCreator {
public:
    static LayerUISettings style(const Pen& pen);
};

} // namespace orvel
