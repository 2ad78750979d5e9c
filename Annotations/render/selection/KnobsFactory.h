#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/selection/KnobPair.h"

#include <optional>

namespace orvel {

// The knobs a selected model shows.
class KnobsFactory {
public:
    // The knobs of an arrow, rectangle, number badge or text; nothing for a
    // pen, whose selection is its crawling dash.
    static std::optional<KnobPair> knobs(const AnnotationModel& model);
};

} // namespace orvel
