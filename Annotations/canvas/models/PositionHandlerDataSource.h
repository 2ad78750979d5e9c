#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <vector>

namespace orvel {

// Where the position handler reads the canvas's annotations.
class PositionHandlerDataSource {
public:
    virtual ~PositionHandlerDataSource() = default;
    // The stored models, in no defined order.
    virtual std::vector<AnnotationModel> allModels() const = 0;
};

} // namespace orvel
