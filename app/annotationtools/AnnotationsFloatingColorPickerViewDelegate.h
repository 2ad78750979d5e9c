#pragma once

#include "app/annotationtools/AnnotationColor.h"

namespace orvel {

// The colour chosen among the swatches.
class AnnotationsFloatingColorPickerViewDelegate {
public:
    virtual ~AnnotationsFloatingColorPickerViewDelegate() = default;

    virtual void colorPickerColorSelected(const AnnotationColor& color) = 0;
};

} // namespace orvel
