/*
 * Builds, links, places and tears down the overlay window of a screen capture and the companion
 * windows around it. showSelection() creates the overlay, then showAnnotationOverlay() creates the
 * companions, connects them to one another and only then sets the first selection. From there
 * selectionFrameDidChange() moves the windows to the frames of the current layout, and
 * annotationModeEnabledDidChange() passes the mouse between the overlay and the annotation layer.
 * finishAnnotation() removes the controls before a picture is taken, and closeAllWindows() drops
 * the rest. The scene owns the window controllers, and a null one means that its window does not
 * exist at the moment.
 */
#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/SelectionGeometry.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/library/AppScreenCaptureHelperService.h"
#include "app/capture/OCRToolbarWindowController.h"

#include "Platform/dispatch/MainQueue.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace orvel {

namespace {

// Escape, without modifiers.
constexpr std::uint32_t escapeKeyCode = 53;
// What finishAnnotation() waits for the controls to leave the screen.
constexpr std::chrono::milliseconds controlsRemovalDelay{100};

// Companion windows belong to the overlay: a window manager that raises the
// overlay when it is clicked keeps them above it. Set before the window maps,
// which is when the window manager reads it.
void belongToOverlay(QWidget* window, QWidget* overlay)
{
    // The overlay is null once the selection controller is gone, and applyWindowLevels() also
    // passes the overlay itself as the window, which must not become its own transient parent.
    if (!overlay || window == overlay)
        return;
    // winId() makes Qt create the native window. Before that, windowHandle() can be null and there
    // would be nothing to set a parent on.
    window->winId();
    overlay->winId();
    window->windowHandle()->setTransientParent(overlay->windowHandle());
}

// The order matters: the parent has to be set before show(), and raise() comes last so that a new
// window lands above those shown earlier.
void showInFront(QWidget* window, QWidget* overlay)
{
    belongToOverlay(window, overlay);
    window->show();
    window->raise();
}

// Windows are kept above other programs' windows while the scene floats, and
// are ordinary windows while a question of the system has to come first.
void keepAboveOthers(QWidget* window, QWidget* overlay, bool floating)
{
    // A window that already has the wanted flag is left alone, so repeated calls neither hide it
    // nor make it flicker.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == floating)
        return;
    // Has to be read before the flag changes, because the change hides the window. A window that
    // was hidden before stays hidden.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // A change of flags hides the window and can give it a new native window.
    belongToOverlay(window, overlay);
    if (wasVisible)
        window->show();
}

} // namespace

// Does nothing without a screen or while a selection is already open. The overlay must exist
// before the Escape shortcut, which is attached to it, and before the companion windows, which
// take it as their transient parent. The selected screen is set early because
// showAnnotationOverlay() reads it back from the frames manager.
void ScreenCaptureScene::showSelection(QScreen* screen, const std::optional<QImage>& image,
                                       InitialImageMode imageMode, const QRectF& rect)
{
    assertMainThread("ScreenCaptureScene::showSelection");
    if (m_selectionController || !screen)
        return;
    m_devicePermissionsService->setDelegate(this);
    // Each selection starts as freeform, whatever preset was in use before.
    m_selectionPresetService->setCurrentPresetType(SelectionPresetType::freeform);
    m_framesManager->setSelectedScreen(screen);

    m_selectionController = std::make_unique<SelectionWindowController>(
        SelectionWindowControllerAssembler::makeWindow(*screen));
    m_selectionController->setSelectionDelegate(this);
    m_selectionController->showWindow();

    registerEscapeKey();
    if (m_toolbarWindowController)
        m_toolbarWindowController->viewController()->registerHotKeys();
    showAnnotationOverlay(image, imageMode, rect);
}

// Needs the overlay and the selected screen that showSelection() has set. The annotation window is
// made first, because wireToolbar() gives its view controller to both toolbars and would otherwise
// give them null. The selection is set after the windows are made: selectionFrameDidChange() skips
// missing ones, so a frame reported earlier would leave them unplaced.
void ScreenCaptureScene::showAnnotationOverlay(const std::optional<QImage>& image, InitialImageMode imageMode,
                                               const QRectF& rect)
{
    showAnnotationWindow();
    showBottomToolbar();
    showSelectionHeader();
    showEmbeddedToolbar();
    showSizeControl();
    showOCRToolbar();

    // The manager gets raw pointers while the scene's members keep ownership. All three windows
    // have to exist by now.
    m_toolbarsManager->setWindowControllers(m_selectionHeaderWindowController.get(),
                                            m_embeddedToolbarWindowController.get(), m_toolbarWindowController.get());
    m_toolbarsManager->updateSelectionModeControllers();
    m_toolbarsManager->updateRecordButtonControllers();

    showUndoRedoWindow();
    m_selectionController->addKnobs();

    // The link goes both ways, so both controllers are needed: undo/redo has the annotation view
    // as its delegate, and the annotation view is given the undo/redo view.
    AnnotationViewController* annotationViewController = m_annotationWindowController->contentViewController();
    UndoRedoViewController* undoRedoViewController = m_undoRedoWindowController->contentViewController();
    undoRedoViewController->setDelegate(annotationViewController);
    annotationViewController->setUndoRedoView(undoRedoViewController);

    const QWidget* selectionWindow = m_selectionController->selectionView();
    QScreen* screen = m_framesManager->selectedScreen();
    // The given rectangle is kept unless initialImageRect() gives a size, which is then centred on
    // the screen. On a screen of 1920 by 1080 at the origin, a size of 400 by 300 gives a
    // rectangle at (760, 390).
    QRectF shownRect = rect;
    if (const std::optional<QSizeF> size = initialImageRect(image, imageMode, *screen, rect)) {
        const QRectF frame = screen->geometry();
        shownRect = QRectF(frame.center() - QPointF(size->width() / 2, size->height() / 2), *size);
    }
    // The rectangle is global, but the overlay expects its own coordinates, so the overlay's top
    // left corner is subtracted. With an overlay at (1920, 0), a selection at x = 2000 starts at
    // 80.
    m_selectionController->setSelection(m_framesManager, true, image, imageMode,
                                        shownRect.translated(-QPointF(selectionWindow->geometry().topLeft())));
    // So far the windows are stacked in the order they were made. While the scene floats, this
    // pass puts them in the order of their levels.
    applyWindowLevels();

    showWebcamScene();
    if (m_inputSettings->audioInputDevice())
        m_devicePermissionsService->checkAccess(CaptureDeviceType::audio);
}

// Returns a size for the first selection when the picture should decide it, or none to keep rect.
// That needs the setting, a picture, the part mode and two aspect ratios that differ. A selection
// of 400 by 300 with a picture of 1600 by 900 pixels, on a display with a pixel ratio of 2, gives
// 800 by 450.
std::optional<QSizeF> ScreenCaptureScene::initialImageRect(const std::optional<QImage>& image,
                                                           InitialImageMode imageMode, const QScreen& screen,
                                                           const QRectF& rect) const
{
    if (!m_settings->experimentalDisplaySupport().get() || !image || imageMode != InitialImageMode::part)
        return std::nullopt;
    // toAlignedRect() rounds outwards: a selection from x = 10.4 to 110.2 becomes 10 to 111 and
    // counts as 101 wide.
    const QRect integral = rect.toAlignedRect();
    const std::optional<AspectRatio> selectionRatio = AspectRatioCalculator::aspectRatio(integral.width(),
                                                                                         integral.height());
    const std::optional<AspectRatio> imageRatio = AspectRatioCalculator::aspectRatio(image->width(), image->height());
    // A click without a drag selects nothing, which has no ratio to differ from.
    if (!selectionRatio || !imageRatio || *selectionRatio == *imageRatio)
        return std::nullopt;
    // The picture is measured in device pixels and the selection in logical units, hence the
    // division.
    return QSizeF(image->size()) / screen.devicePixelRatio();
}

// The old shortcut is destroyed first. A plain assignment would build the new one while the old
// one still held Escape, leaving two at once for a moment.
void ScreenCaptureScene::registerEscapeKey()
{
    m_escHotKey.reset();
    m_escHotKey = std::make_unique<WindowShortcut>(KeyCombo(escapeKeyCode, 0), overlayWindow(),
                                                   [this] { handleEscapeKey(); });
}

void ScreenCaptureScene::showAnnotationWindow()
{
    m_annotationWindowController = AnnotationWindowController::makeAnnotationWindowController();
    m_annotationWindowController->setDelegate(this);
    AnnotationViewController* viewController = m_annotationWindowController->contentViewController();
    viewController->setAnnotationColors(AnnotationColorsHelper::defaultColors());
    viewController->setDelegate(this);
    viewController->setAnnotationMenuDelegate(this);
    // Comes after the colours and the delegates are set, so that the reload finds them in place.
    viewController->reloadAnnotationColors();
    showInFront(m_annotationWindowController->window(), overlayWindow());
}

void ScreenCaptureScene::showBottomToolbar()
{
    m_toolbarWindowController = ToolbarWindowController::make();
    m_toolbarWindowController->viewController()->setHotKeysOwner(overlayWindow());
    wireToolbar(*m_toolbarWindowController->viewController());
    showInFront(m_toolbarWindowController->window(), overlayWindow());
    // show() and raise() do not move the keyboard focus, so it is requested here. The other
    // companion windows do not ask for it.
    m_toolbarWindowController->window()->activateWindow();
}

void ScreenCaptureScene::showSelectionHeader()
{
    m_selectionHeaderWindowController = SelectionHeaderWindowController::make();
    showInFront(m_selectionHeaderWindowController->window(), overlayWindow());
    m_selectionHeaderWindowController->contentViewController()->setDelegate(this);
}

void ScreenCaptureScene::showEmbeddedToolbar()
{
    m_embeddedToolbarWindowController = EmbeddedToolbarWindowController::make();
    showInFront(m_embeddedToolbarWindowController->window(), overlayWindow());
    EmbeddedToolbarViewController* toolbar = m_embeddedToolbarWindowController->viewController();
    // Stays hidden until selectionFrameDidChange() finds that the layout wants the toolbar
    // embedded.
    toolbar->setHidden(true, false);
    wireToolbar(*toolbar);
}

// Used for the bottom and the embedded toolbar alike, so both report to this scene. The choice of
// annotation tool goes to the annotation view controller instead, and without an annotation window
// the toolbar is left with no tool delegate.
void ScreenCaptureScene::wireToolbar(AnyToolbarViewController& toolbar)
{
    toolbar.setModesDelegate(this);
    toolbar.setRecordButtonDelegate(this);
    toolbar.setDelegate(this);
    toolbar.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    if (m_annotationWindowController)
        toolbar.setAnnotationToolDelegate(m_annotationWindowController->contentViewController());
    else
        toolbar.setAnnotationToolDelegate(nullptr);
}

void ScreenCaptureScene::showSizeControl()
{
    m_sizeControlWindowController = SizeControlWindowController::make();
    showInFront(m_sizeControlWindowController->window(), overlayWindow());
    m_sizeControlWindowController->contentViewController()->setDelegate(this);
}

void ScreenCaptureScene::showOCRToolbar()
{
    m_ocrToolbarWindowController = OCRToolbarWindowController::make();
    showInFront(m_ocrToolbarWindowController->window(), overlayWindow());
    m_ocrToolbarWindowController->setOCRButtonVisible(m_inputSettings->captureModeType()
                                                      == CaptureModeType::screenshot);
    // A press first clears the controls, this toolbar included, and the text is recognised only
    // when finishAnnotation() runs its action later. Both lambdas test the scene, which may be
    // destroyed in between.
    m_ocrButtonCancellable = m_ocrToolbarWindowController->contentViewController()->ocrButtonPressed().sink(
        [scene = QPointer(this)](std::monostate) {
            if (scene)
                scene->finishAnnotation([scene] {
                    if (scene)
                        scene->performScreenshotAction(ScreenshotAction::recognizeText);
                });
        });
}

void ScreenCaptureScene::showUndoRedoWindow()
{
    m_undoRedoWindowController = UndoRedoWindowController::make();
    showInFront(m_undoRedoWindowController->window(), overlayWindow());
}

void ScreenCaptureScene::showWebcamScene()
{
    m_webcamScene = std::make_unique<WebcamScene>();
    m_webcamScene->setWebcamSourceView(m_selectionController.get());
    m_webcamScene->setDelegate(this);
    // The cast gives null if the alerts presenter does not also implement the webcam interface.
    m_webcamScene->setErrorPresenter(dynamic_cast<WebcamSceneErrorsPresenter*>(&*m_alertsPresenter));
    // A screenshot has no use for the webcam, so it is hidden. In the other modes the camera
    // permission is checked, and if no camera is chosen, checkDevicePermission() hides the webcam
    // too.
    if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        checkDevicePermission(m_inputSettings->videoInputDevice(), true);
    else
        m_webcamScene->hideWebcam();
}

// With a device, the answer is that of the permission service for its kind; which device it is
// makes no difference. Without one the answer is true, since nothing needs permission, so true
// does not mean that a device is there.
bool ScreenCaptureScene::checkDevicePermission(const std::optional<CaptureDevice>& device, bool isVideo)
{
    if (device)
        return m_devicePermissionsService->checkAccess(isVideo ? CaptureDeviceType::video : CaptureDeviceType::audio);
    if (isVideo && m_webcamScene)
        m_webcamScene->hideWebcam();
    return true;
}

// Takes the new selection in global coordinates. The frames of the controls come from the frames
// manager and not from rect, so the manager has to be up to date before this call. Each controller
// is tested by itself, because finishAnnotation() removes some of them while the overlay stays
// open.
void ScreenCaptureScene::selectionFrameDidChange(const QRectF& rect)
{
    const SelectionLayout layout = m_framesManager->layout();
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->window()->setGeometry(layout.selectionHeaderFrame().toRect());
    if (m_embeddedToolbarWindowController)
        m_embeddedToolbarWindowController->window()->setGeometry(layout.embeddedToolbarFrame().toRect());
    if (!m_selectionController)
        return;

    if (m_webcamScene) {
        const QWidget* selectionWindow = m_selectionController->selectionView();
        // Like the selection itself, the webcam's source frame is given relative to the overlay.
        m_webcamScene->sourceFrameDidChange(
            selectionWindow ? rect.translated(-QPointF(selectionWindow->geometry().topLeft())) : QRectF());
    }
    // One value drives all three views: the bottom toolbar and the header are hidden exactly when
    // the embedded toolbar is shown.
    const bool embedsToolbar = shouldEmbedToolbar();
    if (m_toolbarWindowController) {
        m_toolbarWindowController->window()->setGeometry(layout.bottomToolbarFrame().toRect());
        m_toolbarWindowController->viewController()->setHidden(embedsToolbar, true);
    }
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->contentViewController()->fade().setHidden(embedsToolbar);
    if (m_embeddedToolbarWindowController)
        m_embeddedToolbarWindowController->viewController()->setHidden(!embedsToolbar, true);
    if (m_annotationWindowController)
        m_annotationWindowController->window()->setGeometry(rect.toRect());
    if (m_undoRedoWindowController) {
        m_undoRedoWindowController->window()->setGeometry(layout.undoRedoFrame().toRect());
        UndoRedoViewController* undoRedo = m_undoRedoWindowController->contentViewController();
        undoRedo->setHidden(!canShowUndoRedo(rect));
        undoRedo->applyHiddenState();
    }
    if (m_sizeControlWindowController)
        m_sizeControlWindowController->window()->setGeometry(layout.sizeControlFrame().toRect());
    if (m_ocrToolbarWindowController)
        m_ocrToolbarWindowController->window()->setGeometry(layout.ocrToolbarFrame().toRect());
}

bool ScreenCaptureScene::shouldEmbedToolbar() const
{
    return m_framesManager->layout().shouldEmbedToolbar();
}

// Builds a layout from the rectangle passed in instead of using the manager's current one, so the
// answer holds for rect. Only the main frame comes from the manager.
bool ScreenCaptureScene::canShowUndoRedo(const QRectF& rect) const
{
    return SelectionLayout{rect, m_framesManager->mainFrame()}.canShowUndoRedo();
}

// Null before showSelection() and after closeAllWindows(). belongToOverlay() accepts that and then
// sets no parent.
QWidget* ScreenCaptureScene::overlayWindow() const
{
    return m_selectionController ? m_selectionController->selectionView() : nullptr;
}

// May be called at any time, as missing windows are skipped. When the scene does not float, the
// windows only lose their stay-on-top flag and are not raised, which would put them back over a
// question of the system.
void ScreenCaptureScene::applyWindowLevels()
{
    // Raised from the lowest level to the highest: the overlay and the
    // controls beside the selection, then undo/redo, then the controls inside it.
    const std::initializer_list<QWidget*> levels = {
        m_selectionController ? m_selectionController->selectionView() : nullptr,
        m_annotationWindowController ? m_annotationWindowController->window() : nullptr,
        m_toolbarWindowController ? m_toolbarWindowController->window() : nullptr,
        m_selectionHeaderWindowController ? m_selectionHeaderWindowController->window() : nullptr,
        m_undoRedoWindowController ? m_undoRedoWindowController->window() : nullptr,
        m_sizeControlWindowController ? m_sizeControlWindowController->window() : nullptr,
        m_ocrToolbarWindowController ? m_ocrToolbarWindowController->window() : nullptr,
        m_embeddedToolbarWindowController ? m_embeddedToolbarWindowController->window() : nullptr,
    };
    for (QWidget* window : levels) {
        if (!window)
            continue;
        // The flag changes before the raise, because a change can recreate the native window and
        // lose its place in the stack.
        keepAboveOthers(window, overlayWindow(), m_isFloating);
        if (m_isFloating)
            window->raise();
    }
}

// Runs after the mode has changed, with the old value in previous. During a selection the mouse
// goes to one of two windows: with the mode on, the overlay ignores it and the annotation window
// takes it, and with the mode off it is the other way round.
void ScreenCaptureScene::annotationModeEnabledDidChange(bool previous)
{
    const bool enabled = m_isAnnotationModeEnabled;
    if (m_selectionController)
        m_selectionController->removeKnobs();
    if (m_webcamScene)
        m_webcamScene->removeKnobs();
    // In the recording and paused states the overlay's handling of the mouse is left as it is.
    if (m_state == ScreenCaptureState::selection && m_selectionController)
        m_selectionController->setIgnoresMouseEvents(enabled);
    if (m_annotationWindowController) {
        m_annotationWindowController->setIgnoresMouseEvents(!enabled);
        m_annotationWindowController->setAnnotationMode(enabled ? std::optional(annotationMode()) : std::nullopt);
        m_annotationWindowController->applyAnnotationMode();
    }
    if (!enabled) {
        if (m_embeddedToolbarWindowController)
            m_embeddedToolbarWindowController->viewController()->annotationsView().resetButtonTints();
        if (m_toolbarWindowController)
            m_toolbarWindowController->viewController()->annotationsView().resetButtonTints();
        return;
    }
    if (!m_annotationWindowController)
        return;
    // Counted on the change from off to on, so a repeated call while the mode is on adds nothing.
    if (!previous && m_anotateProperties)
        m_analyticsService->track(ActionType::annotate, *m_anotateProperties);

    // A layer needs the picture below it just once, so no grab is made when the view controller
    // already has one.
    AnnotationViewController* viewController = m_annotationWindowController->contentViewController();
    const std::optional<QRectF> frame = viewController->windowFrame();
    QScreen* primaryScreen = m_screenCaptureHelper->primaryScreen();
    if (viewController->image() || !frame || !primaryScreen)
        return;
    // The area under the layer, as it is on screen, for the tools that need
    // what lies below their marks.
    m_screenshotTaker->captureRect(
        primaryScreen, 1, std::nullopt, std::nullopt, *frame,
        [scene = QPointer(this), viewController = QPointer(viewController)](ScreenshotTaker::ScreenshotResult result) {
            // The grab ends later, so everything is tested again: the scene or the view may be
            // gone, the grab may have failed, or another picture may have arrived first and must
            // not be replaced.
            if (!scene || !viewController || !result || viewController->image())
                return;
            viewController->setImage(result.value().image);
            if (!scene->m_settings->solidColorForObfuscateTool().get())
                viewController->setObfuscationImage(result.value().image);
        });
}

// Removes the controls, then runs the action from the event loop, so never before this method
// returns, even with no wait. The overlay and the annotation window stay, because the action still
// reads the frozen picture and the marks from them. The timer is bound to the scene: if the scene
// is destroyed first, the action does not run.
void ScreenCaptureScene::finishAnnotation(std::function<void()> action)
{
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->deselectAnnotations();
    if (m_selectionController)
        m_selectionController->removeKnobs();
    m_undoRedoWindowController.reset();
    m_sizeControlWindowController.reset();
    m_embeddedToolbarWindowController.reset();
    // The subscription ends before the toolbar that it listens to is destroyed.
    m_ocrButtonCancellable.cancel();
    m_ocrToolbarWindowController.reset();
    // The wait lets the screen lose the controls before a live grab; a frozen
    // picture is read from the overlay itself and needs none.
    const bool picturesFrozenScreen = m_selectionController && m_selectionController->selectionView()->showsInitialImage();
    QTimer::singleShot(picturesFrozenScreen ? std::chrono::milliseconds(0) : controlsRemovalDelay, this,
                       std::move(action));
}

// Works after finishAnnotation() as well, since resetting an empty pointer does nothing.
void ScreenCaptureScene::closeSelectionHeaderAndSizeControl()
{
    m_selectionHeaderWindowController.reset();
    m_sizeControlWindowController.reset();
}

// The annotation mode is switched off first, while the windows that the change has to update still
// exist. Windows that finishAnnotation() has already removed do no harm here.
void ScreenCaptureScene::closeAllWindows()
{
    setAnnotationModeEnabled(false);
    m_anotateProperties.reset();
    m_selectionController.reset();
    m_toolbarWindowController.reset();
    m_annotationWindowController.reset();
    closeSelectionHeaderAndSizeControl();
    m_embeddedToolbarWindowController.reset();
    m_undoRedoWindowController.reset();
    m_ocrButtonCancellable.cancel();
    m_ocrToolbarWindowController.reset();
    m_sizeControlWindowController.reset();
    m_escHotKey.reset();
    // The webcam scene is hidden but kept; showWebcamScene() replaces it at the next capture.
    if (m_webcamScene)
        m_webcamScene->hideWebcam();
}

} // namespace orvel
