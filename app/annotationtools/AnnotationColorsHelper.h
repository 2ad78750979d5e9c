#pragma once

#include "app/annotationtools/AnnotationColor.h"

#include <vector>

namespace orvel {

// The annotation colours people pick from.
class AnnotationColorsHelper {
public:
    AnnotationColorsHelper() = delete;

    // Orange, yellow, green, fuschia and violet, ids 0 to 4, picked with the
    // keys 1 to 5. Made once, on first use, and never changed; hosts copy it.
    static const std::vector<AnnotationColor>& defaultColors();
};

} // namespace orvel
