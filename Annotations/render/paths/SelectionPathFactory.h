#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QPainterPath>

#include <optional>

namespace orvel {

// The region of the canvas in which a click picks a model; test a point with
// QPainterPath::contains (the paths are filled by the non-zero rule).
class SelectionPathFactory {
public:
    static std::optional<QPainterPath> selectionPath(const AnnotationModel& model);
};

} // namespace orvel
