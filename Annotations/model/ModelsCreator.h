#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/CanvasItemType.h"
#include "Annotations/model/ModelColor.h"

#include <optional>

namespace orvel {

// Makes the first version of a figure the user starts dragging out.
class ModelsCreator {
public:
    // A new arrow, pen stroke or rectangle (regular, obfuscate or highlight)
    // with a fresh id, the default line width, and the drag's start and end
    // points unchanged. Texts and numbers are made by the canvas itself:
    // their kinds give nothing.
    static std::optional<AnnotationModel> createModel(CanvasItemType type, const AnnotationPoint& start,
                                                      const AnnotationPoint& end, double zPosition,
                                                      const ModelColor& color);
};

} // namespace orvel
