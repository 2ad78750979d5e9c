#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <vector>

namespace orvel {

// Where the canvas analytics read the canvas's annotations.
class AnalyticsDataSource {
public:
    virtual ~AnalyticsDataSource() = default;
    // The stored models, in no defined order.
    virtual std::vector<AnnotationModel> allModels() const = 0;
};

} // namespace orvel
