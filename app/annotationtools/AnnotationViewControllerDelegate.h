#pragma once

#include "app/annotationtools/AnnotationColor.h"
#include "app/core/settings/SettingsTypes.h"

#include <vector>

namespace orvel {

// The capture scene's actions that the annotation layer's keys run.
class AnnotationActionsDelegate {
public:
    virtual ~AnnotationActionsDelegate() = default;

    virtual void captureButtonPressed() = 0;
    virtual void copyScreenshotByShortcut() = 0;
    virtual void pinSelectionByShortcut() = 0;
    virtual void recognizeTextInSelection() = 0;
};

// What the annotation layer over a selection tells the capture scene: tool
// and colour changes, and text editing.
class AnnotationViewControllerDelegate {
public:
    virtual ~AnnotationViewControllerDelegate() = default;

    virtual void annotationColorsDidChange(const std::vector<AnnotationColor>& colors) = 0;
    virtual void selectedAnnotationColorDidChange(const AnnotationColor& color) = 0;
    virtual void selectAnnotationMode(AnnotationMode mode) = 0;
    virtual void toggleAnnotationMode() = 0;

    // While a text annotation is typed, plain letters belong to it.
    virtual void textEditingDidBegin() = 0;
    virtual void textEditingDidEnd() = 0;
};

// The annotation menu of the layer: a tool or a colour (by its index in the
// layer's colour list) was chosen.
class AnnotationMenuDelegate {
public:
    virtual ~AnnotationMenuDelegate() = default;

    virtual void annotationMenuDidSelectTool(AnnotationMode mode) = 0;
    virtual void annotationMenuDidSelectColor(int index) = 0;
};

// The annotation window's own buttons.
class AnnotationWindowControllerDelegate {
public:
    virtual ~AnnotationWindowControllerDelegate() = default;

    virtual void shareSelection() = 0;
};

} // namespace orvel
