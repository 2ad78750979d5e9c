#pragma once

#include "app/editor/model/ImageEditorDragCanvas.h"

class QImage;

namespace orvel {

class PainterCanvas;

// What the editor's view model reaches of its view controller: the annotation
// canvas it renders and clears, the scenes it starts and the image it shows.
// Main thread only.
class ImageEditorCanvas : public ImageEditorDragCanvas {
public:
    // The layer tree of the canvas view, sized as the view (points); none
    // while there is no canvas view. The output paints it over the image.
    virtual PainterCanvas* canvasLayer() const = 0;
    // Ends a text being typed and drops the selection, so that the picture
    // rendered holds the text and no selection marks.
    virtual void deselectAnnotations() = 0;
    virtual bool containsAnnotations() const = 0;
    // Removes every annotation and the undo history with them.
    virtual void removeAllAnnotations() = 0;
    // True while the crop scene or the resize settings are shown.
    virtual bool isEditingSceneActive() const = 0;
    virtual void presentCropScene() = 0;
    virtual void presentResizeScene() = 0;
    // Shows a new version of the edited image (after a rotation or a filter).
    virtual void updateImage(const QImage& image) = 0;
};

} // namespace orvel
