#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QPainterPath>

#include <optional>

namespace orvel {

// The path of a figure, in the canvas coordinates of its points.
class PathFactory {
public:
    // The path of an arrow, pen, rectangle or number badge; nothing for a
    // text, which the canvas shows as text instead.
    static std::optional<QPainterPath> path(const AnnotationModel& model);
};

} // namespace orvel
