#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/styles/LayerUISettings.h"

#include <optional>

namespace orvel {

// How the shape of a figure is painted, rebuilt from the model on every call.
// Every style has miter joins, flat caps, the non-zero fill rule and a solid line.
class FigureStyleFactory {
public:
    // The style of an arrow, pen, rectangle or number badge; nothing for a text.
    static std::optional<LayerUISettings> style(const AnnotationModel& model);
};

} // namespace orvel
