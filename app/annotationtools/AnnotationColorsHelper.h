#pragma once

#include "app/annotationtools/AnnotationColor.h"

#include <vector>

namespace orvel {

// The annotation colours people pick from.
class AnnotationColorsHelper {
public:
    // Orange, yellow, green, fuchsia and violet, ids 0 to 4, picked with the
    // keys 1 to 5.
    static std::vector<AnnotationColor> defaultColors();
};

} // namespace orvel
