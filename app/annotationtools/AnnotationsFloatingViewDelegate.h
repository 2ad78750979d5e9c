#pragma once

#include "app/annotationtools/AnnotationColor.h"
#include "app/core/settings/SettingsTypes.h"

namespace orvel {

// What was chosen in the annotation tool palette.
class AnnotationsFloatingViewDelegate {
public:
    virtual ~AnnotationsFloatingViewDelegate() = default;

    virtual void annotationModeSelected(AnnotationMode mode) = 0;
    virtual void annotationColorSelected(const AnnotationColor& color) = 0;
};

} // namespace orvel
