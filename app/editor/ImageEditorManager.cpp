/*
 * Runs the life of the editor windows, from input to result. Each request ends in open(), which
 * assembles a scene, wires its callbacks, lists its controller and only then shows the window.
 * From there an event filter on each window drives the controls and the bar as activation and size
 * change. When the view model reports a result, the editor leaves the list, its window closes and
 * the output is passed on. A crop or resize comes back through the delegate methods and starts
 * another open().
 */
#include "app/editor/ImageEditorManager.h"

#include "app/editor/ImageEditorOpening.h"
#include "app/editor/ImageEditorSceneAssembler.h"
#include "app/editor/crop/CropScene.h"
#include "app/editor/model/DraggedImageFiles.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/core/AppScreenCaptureHelperService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"

#include "OrvelShared/foundation/files/TempFilesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>

#include <algorithm>

namespace orvel {

namespace {

// The address tells apart several editors of the same class in the log.
QString description(const QObject& object)
{
    return QStringLiteral("%1(0x%2)")
        .arg(QString::fromLatin1(object.metaObject()->className()))
        .arg(reinterpret_cast<quintptr>(&object), 0, 16);
}

// Whether the window that has just become active is one of the editor
// window's own (its bar, the resize panel's window): the editor stays the one
// people work in.
bool barOfWindowIsActive(const QObject* editorWindow)
{
    // No window of this program may be active, hence the null check. Only a direct child of the
    // editor window counts, not a window nested deeper.
    const QWidget* active = QApplication::activeWindow();
    return active && active != editorWindow && active->parentWidget() == editorWindow;
}

} // namespace

ImageEditorManager::ImageEditorManager()
    : m_screenDPIHelper(std::make_shared<ImageEditorScreenshotDPIHelper>())
{
    // An image dragged out of an editor lasts until the program ends at the latest.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { DraggedImageFiles(*m_temporaryFiles).removeAll(); });
}

ImageEditorManager::~ImageEditorManager()
{
    // The windows send their last activation changes as they go, when the
    // manager can no longer take them.
    for (const auto& controller : m_windowControllers)
        controller->editorWindow()->removeEventFilter(this);
}

void ImageEditorManager::openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen,
                                    ImageEditorMode mode, const ImageEditorOptions& options)
{
    open(ImageEditorInputImageSource::url(imageURL), windowFrame, screen, mode, options);
}

void ImageEditorManager::openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame,
                                         QScreen* screen, ImageEditorMode mode, const ImageEditorOptions& options)
{
    open(ImageEditorInputImageSource::image(image), windowFrame, screen, mode, options);
}

void ImageEditorManager::open(const ImageEditorInputImageSource& source, const std::optional<QRect>& windowFrame,
                              QScreen* screen, ImageEditorMode mode, const ImageEditorOptions& options)
{
    assertMainThread("ImageEditorManager::openEditor");
    // The image dragged out of an earlier editor, or left by an earlier run, has had its time.
    DraggedImageFiles(*m_temporaryFiles).removeAll();
    // Stays empty when the caller names no screen; the one found under the pointer below serves
    // the assembly only and does not feed the options.
    const std::optional<ScreenMetrics> metrics =
        screen ? std::optional(ScreenshotHelper::metrics(*screen)) : std::nullopt;
    const ImageEditorSceneInputParts parts{
        source,
        mode,
        ImageEditorOpening::options(options, metrics, m_inputSettings->screenshotQuality(), *m_screenDPIHelper),
        {m_screenDPIHelper, std::make_shared<ImageDPIHelper>()},
    };
    QScreen* sceneScreen = screen ? screen : m_screenCaptureHelper->screen(QCursor::pos());
    auto assembled = ImageEditorSceneAssembler::assemble(parts, sceneScreen, std::make_unique<CropScene>());
    // Nothing has been wired or listed yet, so a failure needs no cleaning up beyond the alert.
    if (!assembled) {
        m_alertsPresenter->showError(assembled.error().localizedDescription);
        return;
    }
    ImageEditorScene scene = std::move(assembled).value();
    // The reference stays good after the pointer moves into the list below, because the controller
    // itself does not move.
    ImageEditorWindowController& controller = *scene.windowController;
    // Must come before showWindow(), or the event filter would miss the window's first activation.
    wire(controller, source);
    std::optional<QRect> frame =
        ImageEditorOpening::frameToApply(windowFrame, scene.pictureWindowSize, scene.contentSize);
    // On a given screen the window stands in the middle of the whole screen,
    // whatever panels take of it.
    if (!frame && screen)
        frame = ImageEditorOpening::frameCentredOn(screen->geometry(), scene.contentSize);
    // Listed before it shows, so that its first activation finds it.
    m_windowControllers.push_back(std::move(scene.windowController));
    controller.showWindow(MiniaturizableWindowController::WindowLevel::floating, frame, screen);
}

void ImageEditorManager::wire(ImageEditorWindowController& controller, const ImageEditorInputImageSource& source)
{
    ImageEditorViewController* viewController = controller.editorViewController();
    viewController->setDelegate(this);
    controller.editorWindow()->installEventFilter(this);
    ImageEditorViewModel* viewModel = viewController->viewModel();
    // The callback may outlive either object, so it holds both weakly and does nothing once one is
    // gone. The source is captured by value because the caller's reference lasts only as long as
    // open().
    viewModel->setResultCallback([manager = QPointer(this), editor = QPointer(&controller),
                                  source](const ImageEditorOutputResult& result) {
        if (manager && editor)
            manager->editorDidFinish(editor, result, source);
    });
    viewModel->setDelegate(this);
}

void ImageEditorManager::editorDidFinish(ImageEditorWindowController* controller,
                                         const ImageEditorOutputResult& result,
                                         const ImageEditorInputImageSource& source)
{
    // Compares addresses only.
    const auto found = std::ranges::find_if(m_windowControllers,
                                            [controller](const auto& owned) { return owned.get() == controller; });
    // An editor ends once; a second result of the same editor finds it gone.
    if (found == m_windowControllers.end())
        return;
    // Taken off the list before the window closes, so that a lookup made while it closes no longer
    // finds this editor.
    std::unique_ptr<ImageEditorWindowController> finished = std::move(*found);
    m_windowControllers.erase(found);
    ImageEditorWindow* window = finished->editorWindow();
    // Closing deactivates the window; without the filter that change does not come back here as a
    // resignation.
    window->removeEventFilter(this);
    m_barWindowManager.removeBars(*window);
    window->close();
    // The view model that reports the result is still running: the editor
    // goes once control is back in the event loop.
    finished.release()->deleteLater();
    // An editor that ends without output is just closed. The source is the copy held by the
    // callback, which is one more reason to put off the deletion above.
    if (result.output)
        m_outputHandler.handle(*result.output, source);
}

std::vector<ImageEditorWindowController*> ImageEditorManager::windowControllers() const
{
    // The manager keeps ownership: a pointer from this list must not be deleted, nor kept past the
    // end of its editor.
    std::vector<ImageEditorWindowController*> controllers;
    controllers.reserve(m_windowControllers.size());
    for (const auto& controller : m_windowControllers)
        controllers.push_back(controller.get());
    return controllers;
}

ImageEditorWindowController* ImageEditorManager::controller(const QObject* window) const
{
    for (const auto& controller : m_windowControllers) {
        if (controller->editorWindow() == window)
            return controller.get();
    }
    return nullptr;
}

bool ImageEditorManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Most events leave here, before the list is searched.
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate && type != QEvent::Resize)
        return false;
    ImageEditorWindowController* editor = controller(watched);
    // An editor that is already finished is no longer listed, so its late events are ignored.
    if (!editor)
        return false;
    if (type == QEvent::WindowActivate)
        windowDidBecomeKey(*editor);
    // While the window manager moves the window it holds the keyboard: the
    // editor stays the one people work in.
    else if (type == QEvent::WindowDeactivate && !barOfWindowIsActive(watched)
             && !editor->editorWindow()->isMovedByWindowManager())
        windowDidResignKey(*editor);
    else if (type == QEvent::Resize)
        windowDidResize(*editor);
    // The event is only observed; returning true would keep it from the window itself.
    return false;
}

bool ImageEditorManager::keyEventsDisabled(const ImageEditorWindowController& controller,
                                           const QString& attempt) const
{
    // The switch belongs to one editor, unlike m_enableBecomeKeyEvents, which covers them all.
    if (controller.allowBecomeKeyEvents())
        return false;
    m_logService->debug(
        QStringLiteral("%1...Key events for %2 are disabled").arg(attempt, description(controller)));
    return true;
}

void ImageEditorManager::windowDidBecomeKey(ImageEditorWindowController& controller)
{
    // The manager's switch is tested first, so nothing is logged when it is off. It holds back
    // activation only: windowDidResignKey() does not ask it, and an editor can still lose its bar.
    if (!m_enableBecomeKeyEvents || keyEventsDisabled(controller, QStringLiteral("Try to become key")))
        return;
    ImageEditorWindow* window = controller.editorWindow();
    ImageEditorViewController* viewController = controller.editorViewController();
    // The keys go to the editor, unless a part of it (a text being typed) has them.
    if (!window->focusWidget())
        window->setFocus(Qt::ActiveWindowFocusReason);
    viewController->didBecomeKey();
    // Applies to every open editor, not just the one that became active.
    setEditorWindowsLevel(ImageEditorWindowLevel::floating);
    // The order matters: the crop scene is given the current bar's view, so the bar must be shown
    // first, and cropping resumes only once the scene has that view.
    m_barWindowManager.showBar(*window, viewController->viewModel());
    if (CropScene* cropScene = viewController->cropScene()) {
        cropScene->setSettingsView(m_barWindowManager.currentBarView());
        viewController->resumeCropSceneIfNeeded();
    }
}

void ImageEditorManager::windowDidResignKey(ImageEditorWindowController& controller)
{
    // With key events held back the editor keeps its controls and its bar even though its window
    // is no longer active.
    if (keyEventsDisabled(controller, QStringLiteral("Try to resign key")))
        return;
    resign(controller);
}

void ImageEditorManager::resign(ImageEditorWindowController& controller)
{
    controller.editorViewController()->didResignKey();
    m_barWindowManager.removeBars(*controller.editorWindow());
}

void ImageEditorManager::resignEditorWindows()
{
    // Goes straight to resign(), so editors whose key events are disabled give up their controls
    // too.
    for (const auto& controller : m_windowControllers)
        resign(*controller);
}

void ImageEditorManager::windowDidResize(ImageEditorWindowController& controller)
{
    // The editor's content is laid out at the new size before the bars are placed.
    controller.editorViewController()->relayoutAfterResize();
    m_barWindowManager.layoutBars(*controller.editorWindow());
}

void ImageEditorManager::setEditorWindowsLevel(ImageEditorWindowLevel level)
{
    // Any level other than floating turns floating off.
    for (const auto& controller : m_windowControllers)
        controller->editorWindow()->setFloating(level == ImageEditorWindowLevel::floating);
}

void ImageEditorManager::imageEditorDidCropImage(const QImage& image, QWidget* window, const QRect& rect)
{
    // Only the size of the crop is used; its position within the picture does not affect where the
    // new window stands.
    openFrom(window, image, rect.size(), ImageEditorMode::croppedImage);
}

void ImageEditorManager::imageEditorDidResizeImage(const QImage& image, QWidget* window, const QSize& size)
{
    openFrom(window, image, size, ImageEditorMode::resizedImage);
}

void ImageEditorManager::openFrom(QWidget* editorWindow, const QImage& image, const QSize& size,
                                  ImageEditorMode mode)
{
    // Without a window or its screen there is nothing to centre on, and the request is dropped
    // without an alert.
    if (!editorWindow || !editorWindow->screen())
        return;
    // The frame geometry includes the title bar and borders, so the new editor is centred on the
    // window as seen. It opens with default options rather than those of the editor it came from.
    open(ImageEditorInputImageSource::image(image),
         ImageEditorOpening::frameCentredOn(editorWindow->frameGeometry(), size), editorWindow->screen(), mode, {});
}

} // namespace orvel
