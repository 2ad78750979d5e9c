#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/renderer/RenderingType.h"

#include <optional>

namespace orvel {

// A request to draw a model in its current state, with the reason when it is
// not an ordinary render.
struct RenderedModel {
    AnnotationModel model;
    std::optional<RenderingType> renderingType;

    bool operator==(const RenderedModel&) const = default;
};

} // namespace orvel
