#pragma once

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorErrors.h"
#include "app/editor/ImageEditorService.h"

#include "Platform/core/Result.h"

#include <QSize>

#include <memory>

class QScreen;

namespace orvel {

class CropScene;
class ImageEditorWindowController;

// What an editor's scene reads resolutions with.
struct ImageEditorSceneDependencies {
    // The resolution of the screen the editor opens on; it also sizes the
    // window for a later image of the same editor.
    std::shared_ptr<const ImageEditorScreenDPIHelper> screenDPIHelper;
    // The resolution an opened file is tagged with.
    std::shared_ptr<const ImageEditorImageDPIHelper> imageDPIHelper;
};

// Everything one editor is built from.
struct ImageEditorSceneInputParts {
    ImageEditorInputImageSource inputImageSource;
    ImageEditorMode imageEditorMode = ImageEditorMode::captureScreenshot;
    ImageEditorOptions imageEditorOptions;
    ImageEditorSceneDependencies dependencies;
};

// A built editor: its window controller, which owns the window, the view
// controller and the view model, and the window's content size: the size of
// the picture on the screen, or more where the editor's controls need it.
struct ImageEditorScene {
    std::unique_ptr<ImageEditorWindowController> windowController;
    QSize contentSize;
    // What the content size would be for the picture alone.
    QSize pictureWindowSize;
};

// Builds one editor: loads its picture, sizes its window for the screen, and
// makes the window, the annotation canvas, the main view, the view controller
// and the view model, wired together and loaded. Nothing is made before the
// picture is loaded and the size known, so a failure leaves nothing behind.
// Main thread.
class ImageEditorSceneAssembler {
public:
    // The smallest window an editor can be resized to.
    static constexpr QSize minimumWindowSize{30, 30};

    // The crop scene becomes the view controller's. Without a screen the
    // window cannot be sized and the assembly fails.
    static Result<ImageEditorScene, ImageEditorError> assemble(const ImageEditorSceneInputParts& parts,
                                                               QScreen* screen, std::unique_ptr<CropScene> cropScene);
};

} // namespace orvel
