/*
 * Turns an image source and a screen into a loaded editor window. assemble() loads the picture,
 * sizes the window and widens it for the controls, and returns early when loading or sizing fails;
 * only then does buildScene() create the widgets and controllers. Ownership is handed inwards step
 * by step: the crop scene goes to the view controller, and the window and view controller go to
 * the window controller, which is returned with both sizes.
 */
#include "app/editor/ImageEditorSceneAssembler.h"

#include "app/editor/ImageEditorImageSourceHandler.h"
#include "app/editor/ImageEditorWindowSizeCalculator.h"
#include "app/editor/crop/CropScene.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/view/ImageEditorMainView.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "Annotations/canvas/AnnotationsCanvasFactory.h"

#include <QScreen>

namespace orvel {

namespace {

// The option holds a single number, used for both axes. Without it the loader gets no resolution
// from the caller.
std::optional<ImageDPI> givenDPI(const ImageEditorOptions& options)
{
    if (!options.dpi)
        return std::nullopt;
    return ImageDPI{*options.dpi, *options.dpi};
}

std::unique_ptr<ImageEditorWindowController> buildScene(const ImageEditorSceneInputParts& parts,
                                                        const ImageEditorLoadedInput& input, const QSize& contentSize,
                                                        const QSizeF& imageSize, std::unique_ptr<CropScene> cropScene)
{
    const QRect contentRect(QPoint(0, 0), contentSize);
    auto window = std::make_unique<ImageEditorWindow>(contentRect);
    window->setMinimumSize(ImageEditorSceneAssembler::minimumWindowSize);

    // The image is shown at its size in points, whatever its resolution:
    // its pixels per point are its pixel ratio.
    QImage shown = input.image;
    // An 800 pixel wide image that measures 400 points gets ratio 2. The ratio comes from the
    // width alone and applies to both axes.
    shown.setDevicePixelRatio(qreal(input.image.width()) / imageSize.width());
    AnnotationsCanvasFactory::Canvas canvas = AnnotationsCanvasFactory::instantiate();
    auto* mainView = new ImageEditorMainView(shown, canvas.canvasView.release(), contentRect);
    auto viewController = std::make_unique<ImageEditorViewController>(
        mainView, cropScene.get(), parts.dependencies.screenDPIHelper, canvas.parts);
    // The crop scene lives as long as the controller that runs it.
    cropScene.release()->setParent(viewController.get());

    // The view model gets the loaded image, not the copy whose pixel ratio was changed for
    // display.
    viewController->setViewModel(std::make_unique<ImageEditorViewModel>(input.image, parts.imageEditorMode,
                                                                        parts.imageEditorOptions, input.dpi));
    // The unique_ptr is moved away on the next line, so a plain pointer is kept for the loadView()
    // call that follows.
    ImageEditorViewController* controller = viewController.get();
    auto windowController = std::make_unique<ImageEditorWindowController>(std::move(window), std::move(viewController));
    // Loading comes last, when the view model is set and the window controller holds both window
    // and view controller.
    controller->loadView();
    return windowController;
}

} // namespace

Result<ImageEditorScene, ImageEditorError> ImageEditorSceneAssembler::assemble(const ImageEditorSceneInputParts& parts,
                                                                               QScreen* screen,
                                                                               std::unique_ptr<CropScene> cropScene)
{
    using SceneResult = Result<ImageEditorScene, ImageEditorError>;
    const ImageEditorOptions& options = parts.imageEditorOptions;
    // Fractions are cut and anything below 1 becomes 1: 2.5 gives 2, and 0.5 gives 1.
    const int scale = options.scale ? std::max(1, static_cast<int>(*options.scale)) : 1;

    const auto loaded = ImageEditorImageSourceHandler::loadImage(
        parts.inputImageSource, parts.imageEditorMode, scale, *parts.dependencies.imageDPIHelper, givenDPI(options));
    if (!loaded)
        return SceneResult::failure(loaded.error());
    const ImageEditorLoadedInput& input = loaded.value();

    // An empty value makes windowSize() below fail, so the later uses of *editorScreen are reached
    // only with a screen.
    const std::optional<ImageEditorScreen> editorScreen =
        screen ? std::optional(ImageEditorScreen::of(*screen)) : std::nullopt;
    const auto size = ImageEditorWindowSizeCalculator::windowSize(input.image, editorScreen, input.dpi,
                                                                  parts.dependencies.screenDPIHelper.get());
    if (!size)
        return SceneResult::failure(ImageEditorError::from(size.error()));

    // This is the size before any shrinking to the screen. The window size may be smaller, while
    // the image keeps the pixel ratio of its full size.
    const QSizeF imageSize = ImageEditorWindowSizeCalculator::imageSize(input.image, *editorScreen, input.dpi,
                                                                        parts.dependencies.screenDPIHelper.get());
    // A small picture stands in the middle of a window that has room for every tool.
    const QSize contentSize = ImageEditorWindowSizeCalculator::withRoomFor(ImageEditorMainView::roomForAllControls(),
                                                                          size.value(), *editorScreen);
    // Both sizes are returned because frameToApply compares a caller's frame with the picture's
    // size but answers with the content size.
    return SceneResult::success(
        {buildScene(parts, input, contentSize, imageSize, std::move(cropScene)), contentSize, size.value()});
}

} // namespace orvel
