#include "app/capture/CaptureWindows.h"

#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/CaptureInputs.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ScreenshotActions.h"
#include "app/capture/SelectionFrameChanges.h"
#include "app/capture/SelectionGeometry.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SelectionWindowController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/WebcamSceneKnobs.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/controls/SceneOverlay.h"
#include "app/controls/WindowFlagInPlace.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/recording/WebcamScene.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/Compositing.h"
#include "Platform/input/KeyboardFocus.h"
#include "Platform/input/KeyboardGrabber.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace orvel {

namespace {

// Escape, without modifiers.
constexpr std::uint32_t escapeKeyCode = 53;
// What finishAnnotation() waits for the controls to leave the screen.
constexpr std::chrono::milliseconds controlsRemovalDelay{100};

// The level is given before the native window exists: changed later, it
// hides the window and shows it again, which costs the window manager a
// second round of managing it.
void showInFront(QWidget* window, QWidget* overlay, bool floating)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    SceneOverlay::belongTo(window, overlay);
    window->show();
    window->raise();
}

// Windows are kept above other programs' windows while the scene floats, and
// are ordinary windows while a question of the system has to come first. The
// native windows stay as they are: made anew, the overlay would leave the
// windows beside the capture that belong to it (the tutorial's card) with a
// window manager that no longer keeps them above it.
void keepAboveOthers(QWidget& window, bool floating)
{
    setWindowFlagInPlace(window, Qt::WindowStaysOnTopHint, floating);
}

// The application's dialogs on the screen now.
QList<QDialog*> shownDialogs()
{
    QList<QDialog*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

// Puts the alert where it covers none of the scene's controls: above them,
// else below them, centred on them and on their screen. Where neither fits
// (a selection of the whole screen), it stays where it opened. Its window
// manager's title bar is allowed for while it has none yet: a window not yet
// framed is moved by its own top-left corner, and the title bar the window
// manager then puts on it lies above that.
void placeClearOf(QDialog& alert, const QRect& controls)
{
    QScreen* screen = QGuiApplication::screenAt(controls.center());
    if (!screen)
        return;
    constexpr int gap = 12;
    const QRect available = screen->availableGeometry();
    const int titleBar = alert.frameGeometry() == alert.geometry()
                             ? alert.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &alert)
                             : 0;
    const QSize size = alert.frameGeometry().size() + QSize(0, titleBar);
    const int x = std::clamp(controls.center().x() - size.width() / 2, available.left(),
                             std::max(available.left(), available.right() + 1 - size.width()));
    for (const int y : {controls.top() - gap - size.height(), controls.bottom() + 1 + gap}) {
        const QRect place(QPoint(x, y), size);
        if (available.contains(place)) {
            alert.move(place.topLeft() + QPoint(0, titleBar));
            return;
        }
    }
}

} // namespace

CaptureWindows::CaptureWindows(ScreenCaptureScene& scene) : m_scene(scene) {}

CaptureWindows::~CaptureWindows() = default;

void CaptureWindows::showSelection(QScreen* screen, const std::optional<QImage>& image, InitialImageMode imageMode,
                                   const QRectF& rect)
{
    assertMainThread("CaptureWindows::showSelection");
    if (m_selectionController || !screen)
        return;
    m_scene.framesManager().setSelectedScreen(screen);

    if (!m_alertsAside)
        m_alertsAside = OpenAlerts::putAside();
    if (!m_keyboardFocus)
        m_keyboardFocus = PlatformLoader::forApplication().createKeyboardFocus();
    m_focusBeforeScene = m_keyboardFocus->otherProgramsWindow();
    m_recordedWindow.reset();
    m_selectionController = std::make_unique<SelectionWindowController>(m_overlayKeeper.take(*screen));
    m_shownScene = ++m_scenesOpened;
    m_selectionController->setSelectionDelegate(&m_scene.selectionChanges());
    takeBackdrop(*screen, image, imageMode);
    m_selectionController->showWindow();
    SceneOverlay::setCurrent(m_selectionController->selectionView());
    m_alertsAside->heldBy(overlayWindow());
    LatencyMarks::mark(LatencyMarks::overlayWindowShown);

    showAnnotationOverlay(image, imageMode, rect);
    registerKeys();
    holdKeyboard();
}

void CaptureWindows::afterOpenAlertsAside(std::function<void()> action)
{
    if (m_alertsAside)
        return action();
    m_alertsAside = OpenAlerts::putAside();
    if (m_alertsAside->isEmpty())
        return action();
    QTimer::singleShot(controlsRemovalDelay, this, std::move(action));
}

void CaptureWindows::bringBackOpenAlerts()
{
    m_alertsAsideForRecording.reset();
    m_alertsAside.reset();
}

void CaptureWindows::putAlertsAsideForRecording()
{
    // The scene's own alert over it as the recording starts (the camera
    // found missing just after the record press) would be in the movie and
    // stay there for its whole length: it waits, hidden, with those that
    // come during the recording, until the scene ends.
    m_alertsAsideForRecording = OpenAlerts::putAside();
    m_alertsAsideForRecording->heldBy(overlayWindow());
    m_alertsAsideForRecording->keepsTheRecordedScreen();
    if (m_alertsShown > 0)
        setFloating(true);
}

void CaptureWindows::takeBackdrop(QScreen& screen, const std::optional<QImage>& image, InitialImageMode imageMode)
{
    if (Compositing::isActive())
        return;
    if (image && imageMode == InitialImageMode::full)
        return m_selectionController->setBackdrop(*image);
    // The grab reads the screen before it returns, the overlay not yet on it.
    m_scene.screenshotTaker().captureRect(
        &screen, 1, std::nullopt, std::nullopt, screen.geometry(),
        [windows = QPointer(this), overlay = QPointer(overlayWindow()),
         area = QRectF(screen.geometry())](ScreenshotTaker::ScreenshotResult result) {
            if (!windows || !result || !overlay || windows->overlayWindow() != overlay)
                return;
            windows->m_selectionController->setBackdrop(result.value().image);
            windows->m_backdrop.emplace(result.value().image, area);
        });
}

void CaptureWindows::holdKeyboard()
{
    QWidget* overlay = overlayWindow();
    if (!overlay || !overlay->windowHandle())
        return;
    if (!m_keyboard)
        m_keyboard = PlatformLoader::forApplication().createKeyboardGrabber();
    m_keyboardWanted = true;
    // Not held at once, it is taken as soon as the server lets it go; where
    // it never can be, the keys work while a window of the scene has the focus.
    if (const auto held = m_keyboard->hold(*overlay->windowHandle()); held.isFailure())
        m_logService->debug(QStringLiteral("The capture scene's keyboard: ") + held.error().description(), false);
}

bool CaptureWindows::holdsKeyboard() const
{
    return m_keyboard && m_keyboard->isHolding();
}

void CaptureWindows::releaseKeyboard()
{
    m_keyboardWanted = false;
    if (m_keyboard)
        m_keyboard->release();
}

void CaptureWindows::giveKeyboardToRecordedProgram()
{
    releaseKeyboard();
    if (!m_keyboardFocus)
        return;
    handKeyboardOver();
    // A window of the scene that the window manager focuses later (one it
    // was still mapping as the record press came just after the scene, or
    // whose button was clicked) would take the keys again: they go back,
    // each time, also when it is the window that had them just before.
    m_keyboardFocus->tellWhenGivenToThisProgram([this](QWindow& window) {
        if (isSceneWindow(&window))
            handKeyboardOver();
    });
}

bool CaptureWindows::isSceneWindow(const QWindow* window) const
{
    const QWindow* overlay = overlayWindow() ? overlayWindow()->windowHandle() : nullptr;
    for (; window && overlay; window = window->transientParent()) {
        if (window == overlay)
            return true;
    }
    return false;
}

void CaptureWindows::handKeyboardOver()
{
    for (const std::optional<quint32>& window : {m_recordedWindow, m_focusBeforeScene}) {
        if (window && m_keyboardFocus->giveTo(*window))
            return;
    }
    // Not to the window under the pointer, which the window manager raised
    // and which heard keys typed for nobody, nor left with the scene's
    // windows, where the scene's keys heard them.
    m_keyboardFocus->giveToNoWindow();
}

// Every window is placed around the selection before it is shown: a kept
// window shown at the last capture's place would be seen, and clicked,
// there until the window manager has moved it.
void CaptureWindows::showAnnotationOverlay(const std::optional<QImage>& image, InitialImageMode imageMode,
                                           const QRectF& rect)
{
    takeAnnotationWindow();
    takeBottomToolbar();
    takeSelectionHeader();
    takeEmbeddedToolbar();
    takeSizeControl();
    takeOCRToolbar();

    giveToolbarsToManager();
    ScreenCaptureSceneToolbarsManager& toolbars = m_scene.toolbarsManager();
    toolbars.updateSelectionModeControllers();
    toolbars.updateRecordButtonControllers();

    takeUndoRedoWindow();
    m_selectionController->addKnobs();

    AnnotationViewController* annotationViewController = m_annotationWindowController->contentViewController();
    UndoRedoViewController* undoRedoViewController = m_undoRedoWindowController->contentViewController();
    undoRedoViewController->setDelegate(annotationViewController);
    annotationViewController->setUndoRedoView(undoRedoViewController);

    QScreen* screen = m_scene.framesManager().selectedScreen();
    QRectF shownRect = rect;
    if (image) {
        const QRectF area = frozenPictureArea(*image, imageMode, *screen, rect);
        m_frozenPicture.emplace(*image, area);
        if (imageMode == InitialImageMode::part)
            shownRect = area;
    }
    const QPointF overlayOrigin = m_selectionController->selectionView()->geometry().topLeft();
    m_selectionController->setSelection(m_scene.sharedFramesManager(), true, image, imageMode,
                                        shownRect.translated(-overlayOrigin));
    // A recording is framed over the live screen it records, whether the
    // scene opens in a recording mode or is switched to one.
    if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        m_selectionController->removeInitialImage(true);
    showCompanionWindows();
    applyWindowLevels();
    LatencyMarks::mark(LatencyMarks::windowLevelsApplied);

    showWebcamScene();
    if (m_inputSettings->audioInputDevice())
        m_scene.inputs().checkDevicePermission(m_inputSettings->audioInputDevice(), false);
    m_scene.inputs().showStoredDevicesOnceListed();
}

QRectF CaptureWindows::frozenPictureArea(const QImage& image, InitialImageMode imageMode, const QScreen& screen,
                                         const QRectF& rect) const
{
    if (imageMode == InitialImageMode::full)
        return screen.geometry();
    if (!m_settings->experimentalDisplaySupport().get())
        return rect;
    const QRect integral = rect.toAlignedRect();
    const std::optional<AspectRatio> selectionRatio = AspectRatioCalculator::aspectRatio(integral.width(),
                                                                                         integral.height());
    const std::optional<AspectRatio> imageRatio = AspectRatioCalculator::aspectRatio(image.width(), image.height());
    // A click without a drag selects nothing, which has no ratio to differ from.
    if (!selectionRatio || !imageRatio || *selectionRatio == *imageRatio)
        return rect;
    const QSizeF size = QSizeF(image.size()) / screen.devicePixelRatio();
    const QRectF frame = screen.geometry();
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void CaptureWindows::registerKeys()
{
    m_escHotKey = std::make_unique<WindowShortcut>(KeyCombo(escapeKeyCode, 0), overlayWindow(),
                                                   [scene = &m_scene] { scene->handleEscapeKey(); });
    if (m_annotationWindowController && !m_annotationWindowController->isPreparedForScreencast())
        m_annotationWindowController->contentViewController()->registerHotKeys(overlayWindow());
}

void CaptureWindows::unregisterKeys()
{
    m_escHotKey.reset();
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->unregisterHotKeys();
}

void CaptureWindows::takeAnnotationWindow()
{
    m_annotationWindowController = m_layerKeeper.take();
    m_annotationWindowController->setDelegate(&m_scene.actions());
    AnnotationViewController* viewController = m_annotationWindowController->contentViewController();
    viewController->setAnnotationColors(AnnotationColorsHelper::defaultColors());
    viewController->setDelegate(&m_scene.inputs());
    viewController->setActionsDelegate(&m_scene.actions());
    viewController->setAnnotationMenuDelegate(&m_scene.inputs());
    viewController->reloadAnnotationColors();
    connect(viewController, &AnnotationViewController::typedTextFrameChanged, this,
            &CaptureWindows::typedTextFrameDidChange, Qt::UniqueConnection);
    QWidget* layerWindow = m_annotationWindowController->window();
    layerWindow->winId();
    // Activation reaches the window's widget; a press reaches its native
    // window first, and then the canvas inside, not the widget.
    layerWindow->installEventFilter(this);
    layerWindow->windowHandle()->installEventFilter(this);
}

bool CaptureWindows::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager raises the annotation layer above the scene's other
    // windows when it is clicked or given the keyboard; the controls inside
    // the selection go back above its picture.
    const bool raisedByWindowManager
        = event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress;
    const QWidget* layerWindow = m_annotationWindowController ? m_annotationWindowController->window() : nullptr;
    if (raisedByWindowManager && layerWindow && (watched == layerWindow || watched == layerWindow->windowHandle()))
        applyWindowLevels();
    return QObject::eventFilter(watched, event);
}

void CaptureWindows::takeBottomToolbar()
{
    m_toolbarWindowController = m_companionKeeper.take<ToolbarWindowController>();
    m_toolbarWindowController->viewController()->setHotKeysOwner(overlayWindow());
    wireToolbar(*m_toolbarWindowController->viewController());
}

void CaptureWindows::takeSelectionHeader()
{
    m_selectionHeaderWindowController = m_companionKeeper.take<SelectionHeaderWindowController>();
    m_selectionHeaderWindowController->prepareForCapture();
    m_selectionHeaderWindowController->contentViewController()->setDelegate(&m_scene.actions());
}

void CaptureWindows::takeEmbeddedToolbar()
{
    m_embeddedToolbarWindowController = m_companionKeeper.take<EmbeddedToolbarWindowController>();
    EmbeddedToolbarViewController* toolbar = m_embeddedToolbarWindowController->viewController();
    toolbar->setHidden(true, false);
    wireToolbar(*toolbar);
}

void CaptureWindows::wireToolbar(AnyToolbarViewController& toolbar)
{
    toolbar.setModesDelegate(&m_scene.inputs());
    toolbar.setRecordButtonDelegate(&m_scene.actions());
    toolbar.setDelegate(&m_scene.inputs());
    toolbar.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    if (m_annotationWindowController)
        toolbar.setAnnotationToolDelegate(m_annotationWindowController->contentViewController());
    else
        toolbar.setAnnotationToolDelegate(nullptr);
}

void CaptureWindows::takeSizeControl()
{
    m_sizeControlWindowController = m_companionKeeper.take<SizeControlWindowController>();
    m_sizeControlWindowController->contentViewController()->setDelegate(&m_scene.selectionChanges());
}

void CaptureWindows::takeOCRToolbar()
{
    m_ocrToolbarWindowController = m_companionKeeper.take<OCRToolbarWindowController>();
    m_ocrToolbarWindowController->setOCRButtonVisible(m_inputSettings->captureModeType()
                                                      == CaptureModeType::screenshot);
    m_ocrButtonCancellable = m_ocrToolbarWindowController->contentViewController()->ocrButtonPressed().sink(
        [actions = QPointer(&m_scene.actions())](std::monostate) {
            if (actions)
                actions->recognizeTextInSelection();
        });
}

void CaptureWindows::takeUndoRedoWindow()
{
    m_undoRedoWindowController = m_companionKeeper.take<UndoRedoWindowController>();
}

void CaptureWindows::showCompanionWindows()
{
    QWidget* overlay = overlayWindow();
    showInFront(m_annotationWindowController->window(), overlay, m_isFloating);
    LatencyMarks::mark(LatencyMarks::annotationLayerShown);
    showInFront(m_toolbarWindowController->window(), overlay, m_isFloating);
    m_toolbarWindowController->window()->activateWindow();
    LatencyMarks::mark(LatencyMarks::bottomToolbarShown);
    for (QWidget* window : {m_selectionHeaderWindowController->window(), m_embeddedToolbarWindowController->window(),
                            m_sizeControlWindowController->window(), m_ocrToolbarWindowController->window(),
                            m_undoRedoWindowController->window()})
        showInFront(window, overlay, m_isFloating);
    LatencyMarks::mark(LatencyMarks::companionWindowsShown);
}

void CaptureWindows::showWebcamScene()
{
    m_webcamScene = std::make_unique<WebcamScene>(std::make_unique<WebcamSceneKnobs>());
    m_webcamScene->setWebcamSourceView(m_selectionController.get());
    m_webcamScene->setDelegate(&m_scene.inputs());
    m_webcamScene->setErrorPresenter(&m_scene.inputs());
    if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        m_scene.inputs().checkDevicePermission(m_inputSettings->videoInputDevice(), true);
    else
        m_webcamScene->hideWebcam();
}

void CaptureWindows::selectionFrameDidChange(const QRectF& rect)
{
    const SelectionLayout layout = m_scene.framesManager().layout();
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->window()->setGeometry(layout.selectionHeaderFrame().toRect());
    if (m_embeddedToolbarWindowController)
        m_embeddedToolbarWindowController->window()->setGeometry(layout.embeddedToolbarFrame().toRect());
    if (!m_selectionController)
        return;

    if (m_webcamScene) {
        const QWidget* selectionWindow = m_selectionController->selectionView();
        m_webcamScene->sourceFrameDidChange(
            selectionWindow ? rect.translated(-QPointF(selectionWindow->geometry().topLeft())) : QRectF());
    }
    const bool embedsToolbar = shouldEmbedToolbar();
    if (m_toolbarWindowController) {
        m_toolbarWindowController->window()->setGeometry(layout.bottomToolbarFrame().toRect());
        m_toolbarWindowController->viewController()->setHidden(embedsToolbar, true);
    }
    // The header holds the pin button, which the embedded toolbar has not:
    // it stays, below or inside the selection where there is no room above.
    if (m_selectionHeaderWindowController)
        m_selectionHeaderWindowController->contentViewController()->fade().setHidden(false);
    if (m_embeddedToolbarWindowController)
        m_embeddedToolbarWindowController->viewController()->setHidden(!embedsToolbar, true);
    if (m_annotationWindowController)
        m_annotationWindowController->window()->setGeometry(rect.toRect());
    if (m_undoRedoWindowController) {
        m_undoRedoWindowController->window()->setGeometry(layout.undoRedoFrame().toRect());
        UndoRedoViewController* undoRedo = m_undoRedoWindowController->contentViewController();
        const bool wanted = m_annotationWindowController
            && m_annotationWindowController->contentViewController()->needRenderUndoRedoView();
        undoRedo->setHidden(!wanted || !canShowUndoRedo(rect));
        undoRedo->applyHiddenState();
    }
    if (m_sizeControlWindowController)
        m_sizeControlWindowController->window()->setGeometry(layout.sizeControlFrame().toRect());
    if (m_ocrToolbarWindowController)
        m_ocrToolbarWindowController->window()->setGeometry(layout.ocrToolbarFrame().toRect());
}

void CaptureWindows::typedTextFrameDidChange()
{
    const std::optional<QRect> typedText = m_annotationWindowController
        ? m_annotationWindowController->contentViewController()->typedTextFrame()
        : std::nullopt;
    ScreenCaptureSceneFramesManager& frames = m_scene.framesManager();
    frames.setTypedTextFrame(typedText ? std::optional<QRectF>(*typedText) : std::nullopt);
    selectionFrameDidChange(frames.captureFrame());
}

bool CaptureWindows::shouldEmbedToolbar() const
{
    return m_scene.framesManager().layout().shouldEmbedToolbar();
}

bool CaptureWindows::canShowUndoRedo(const QRectF& rect) const
{
    return SelectionLayout{rect, m_scene.framesManager().mainFrame()}.canShowUndoRedo();
}

QWidget* CaptureWindows::overlayWindow() const
{
    return m_selectionController ? m_selectionController->selectionView() : nullptr;
}

void CaptureWindows::applyWindowLevels()
{
    // Raised from the lowest level to the highest: the overlay and the
    // controls beside the selection, then undo/redo, then the controls inside it.
    std::vector<QWidget*> levels = {
        m_selectionController ? m_selectionController->selectionView() : nullptr,
        m_annotationWindowController ? m_annotationWindowController->window() : nullptr,
    };
    const std::vector<QWidget*> controls = controlWindows();
    levels.insert(levels.end(), controls.begin(), controls.end());
    for (QWidget* window : levels) {
        if (!window)
            continue;
        keepAboveOthers(*window, m_isFloating);
        if (m_isFloating)
            window->raise();
    }
    // A window shown beside the capture that is not the scene's own (the
    // tutorial's card) comes back above the overlay too: raised past it, the
    // card would be seen only through the selection's opening.
    if (!m_isFloating)
        return;
    for (QWidget* companion : SceneOverlay::belongingWindows()) {
        if (companion->isVisible() && std::find(levels.begin(), levels.end(), companion) == levels.end())
            companion->raise();
    }
}

QRect CaptureWindows::controlsFrame() const
{
    QRect frame;
    if (m_selectionController)
        frame = m_scene.framesManager().captureFrame().toAlignedRect();
    const std::initializer_list<QWidget*> controls = {
        m_toolbarWindowController ? m_toolbarWindowController->window() : nullptr,
        m_selectionHeaderWindowController ? m_selectionHeaderWindowController->window() : nullptr,
        m_sizeControlWindowController ? m_sizeControlWindowController->window() : nullptr,
        m_ocrToolbarWindowController ? m_ocrToolbarWindowController->window() : nullptr,
        // Its window stays mapped, faded out, while the bottom toolbar serves.
        m_embeddedToolbarWindowController && shouldEmbedToolbar() ? m_embeddedToolbarWindowController->window()
                                                                  : nullptr,
    };
    for (QWidget* window : controls) {
        if (window && window->isVisible())
            frame |= window->frameGeometry();
    }
    return frame;
}

void CaptureWindows::setFloating(bool floating)
{
    // While an alert is up the windows stay under it, whatever else asks;
    // alerts put aside for a recording are not up.
    m_isFloating = floating && (m_alertsShown == 0 || m_alertsAsideForRecording);
    applyWindowLevels();
}

void CaptureWindows::runBelowAlert(const std::function<void()>& opening)
{
    // A recording keeps the screen as it is: an alert would be in the movie.
    // It waits with the alerts put aside until the scene ends.
    if (m_scene.isRecordingUnderway())
        return opening();
    // The alert answers its own keys; other programs hear theirs meanwhile.
    const bool wantedKeyboard = m_keyboardWanted;
    releaseKeyboard();
    ++m_alertsShown;
    setFloating(false);
    // The alert comes beside the selection and its controls rather than
    // over them, where the window manager would centre it.
    const auto openingClearOfTheControls = [this, &opening] {
        const QList<QDialog*> before = shownDialogs();
        {
            const OpenAlerts::ShownAtOnce overTheScene;
            const SceneOverlay::DialogsBelong belonging(overlayWindow());
            opening();
        }
        const QRect controls = controlsFrame();
        for (QDialog* alert : shownDialogs()) {
            if (!before.contains(alert) && !controls.isEmpty())
                placeClearOf(*alert, controls);
        }
    };
    OpenAlerts::afterAnswers(openingClearOfTheControls, this, [this, wantedKeyboard] {
        --m_alertsShown;
        setFloating(true);
        if (wantedKeyboard && m_selectionController)
            holdKeyboard();
    });
}

void CaptureWindows::applyAnnotationMode(bool enabled, AnnotationMode mode)
{
    if (m_selectionController)
        m_selectionController->removeKnobs();
    if (m_webcamScene)
        m_webcamScene->removeKnobs();
    if (m_scene.state() == ScreenCaptureState::selection && m_selectionController)
        m_selectionController->setIgnoresMouseEvents(enabled);
    if (m_annotationWindowController) {
        m_annotationWindowController->setIgnoresMouseEvents(!enabled);
        m_annotationWindowController->setAnnotationMode(enabled ? std::optional(mode) : std::nullopt);
    }
    if (m_scene.state() == ScreenCaptureState::selection)
        giveKeyboardToMouseTaker(enabled);
    if (!enabled) {
        if (m_embeddedToolbarWindowController)
            m_embeddedToolbarWindowController->viewController()->annotationsView().resetButtonTints();
        if (m_toolbarWindowController)
            m_toolbarWindowController->viewController()->annotationsView().resetButtonTints();
        return;
    }
    pictureAreaUnderAnnotations();
}

void CaptureWindows::giveKeyboardToMouseTaker(bool annotating)
{
    // A window that lets the mouse through hears no keys either: the scene's
    // keys, Escape among them, would go nowhere.
    QWidget* window = annotating && m_annotationWindowController ? m_annotationWindowController->window()
                                                                 : overlayWindow();
    if (!window)
        return;
    window->activateWindow();
    // A window manager raises the window it activates, also one that has the
    // keyboard already and so hears of no activation: the scene's order goes
    // back over it at once, after the activation in the window manager's queue.
    applyWindowLevels();
}

void CaptureWindows::pictureAreaUnderAnnotations()
{
    if (!m_annotationWindowController)
        return;
    AnnotationViewController* viewController = m_annotationWindowController->contentViewController();
    if (viewController->image())
        return;
    const QRectF rect = m_scene.framesManager().captureFrame();
    if (std::optional<QImage> picture = frozenPicture(rect)) {
        viewController->setImage(*picture);
        if (!m_settings->solidColorForObfuscateTool().get())
            viewController->setObfuscationImage(*picture);
        return;
    }
    QScreen* screen = m_scene.framesManager().selectedScreen();
    if (!screen || rect.isEmpty())
        return;
    // The live screen holds the scene's controls over the selection; where
    // they lie, the picture is the screen as it was before they showed, so
    // that none stays painted where one later moves away from.
    const QList<QRect> controls = shownControlFrames();
    m_scene.screenshotTaker().captureRect(
        screen, 1, std::nullopt, std::nullopt, rect,
        [windows = QPointer(this), viewController = QPointer(viewController), rect,
         controls](ScreenshotTaker::ScreenshotResult result) {
            if (!windows || !viewController || !result || viewController->image())
                return;
            const FrozenPicture* below = windows->screenBelowControls();
            const QImage picture = below ? below->withAreasBelow(result.value().image, rect, controls)
                                         : result.value().image;
            viewController->setImage(picture);
            if (!windows->m_settings->solidColorForObfuscateTool().get())
                viewController->setObfuscationImage(picture);
        });
}

std::vector<QWidget*> CaptureWindows::controlWindows() const
{
    return {
        m_toolbarWindowController ? m_toolbarWindowController->window() : nullptr,
        m_selectionHeaderWindowController ? m_selectionHeaderWindowController->window() : nullptr,
        m_undoRedoWindowController ? m_undoRedoWindowController->window() : nullptr,
        m_sizeControlWindowController ? m_sizeControlWindowController->window() : nullptr,
        m_ocrToolbarWindowController ? m_ocrToolbarWindowController->window() : nullptr,
        m_embeddedToolbarWindowController ? m_embeddedToolbarWindowController->window() : nullptr,
    };
}

QList<QRect> CaptureWindows::shownControlFrames() const
{
    QList<QRect> frames;
    for (const QWidget* window : controlWindows()) {
        if (window && window->isVisible())
            frames.append(window->frameGeometry());
    }
    return frames;
}

const FrozenPicture* CaptureWindows::screenBelowControls() const
{
    // The backdrop is the whole screen; a frozen picture may be of the first
    // selection only, or of something else than the screen.
    if (m_backdrop)
        return &*m_backdrop;
    return m_frozenPicture ? &*m_frozenPicture : nullptr;
}

std::optional<QImage> CaptureWindows::frozenPicture(const QRectF& rect) const
{
    if (!m_frozenPicture || !showsFrozenPicture())
        return std::nullopt;
    return m_frozenPicture->crop(rect);
}

bool CaptureWindows::showsFrozenPicture() const
{
    return m_selectionController && m_selectionController->selectionView()->showsInitialImage();
}

void CaptureWindows::finishAnnotation(std::function<void()> action)
{
    if (!m_shownScene || m_finishedScene == m_shownScene)
        return;
    m_finishedScene = m_shownScene;
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->deselectAnnotations();
    if (m_selectionController)
        m_selectionController->removeKnobs();
    putAway(m_undoRedoWindowController);
    putAway(m_sizeControlWindowController);
    putAway(m_embeddedToolbarWindowController);
    m_ocrButtonCancellable.cancel();
    putAway(m_ocrToolbarWindowController);
    giveToolbarsToManager();
    // The wait lets the screen lose the controls before a live grab; a frozen
    // picture is cut from memory and needs none.
    QTimer::singleShot(showsFrozenPicture() ? std::chrono::milliseconds(0) : controlsRemovalDelay, this,
                       forThisScene(std::move(action)));
}

std::function<void()> CaptureWindows::forThisScene(std::function<void()> action) const
{
    return [windows = QPointer(this), scene = m_shownScene, action = std::move(action)] {
        if (windows && scene && windows->m_shownScene == scene)
            action();
    };
}

void CaptureWindows::closeSelectionHeaderAndSizeControl()
{
    putAway(m_selectionHeaderWindowController);
    putAway(m_sizeControlWindowController);
    giveToolbarsToManager();
}

void CaptureWindows::closeEmbeddedToolbarOver(const QRectF& rect)
{
    if (m_embeddedToolbarWindowController
        && QRectF(m_embeddedToolbarWindowController->window()->frameGeometry()).intersects(rect)) {
        putAway(m_embeddedToolbarWindowController);
        giveToolbarsToManager();
    }
}

void CaptureWindows::closeAllWindows()
{
    m_shownScene.reset();
    m_scene.framesManager().setTypedTextFrame(std::nullopt);
    if (m_selectionController)
        m_overlayKeeper.keep(m_selectionController->releaseWindow());
    m_selectionController.reset();
    putAway(m_toolbarWindowController);
    m_annotationWindowController.reset();
    m_layerKeeper.makeAheadSoon();
    putAway(m_selectionHeaderWindowController);
    putAway(m_sizeControlWindowController);
    putAway(m_embeddedToolbarWindowController);
    putAway(m_undoRedoWindowController);
    m_ocrButtonCancellable.cancel();
    putAway(m_ocrToolbarWindowController);
    giveToolbarsToManager();
    m_escHotKey.reset();
    releaseKeyboard();
    if (m_keyboardFocus)
        m_keyboardFocus->tellWhenGivenToThisProgram({});
    bringBackOpenAlerts();
    m_frozenPicture.reset();
    m_backdrop.reset();
    if (m_webcamScene) {
        m_webcamScene->hideWebcam();
        // The overlay goes back to the keeper: the next capture's selection
        // gets a webcam scene of its own.
        m_webcamScene->setWebcamSourceView(nullptr);
    }
}

template<class Controller>
void CaptureWindows::putAway(std::unique_ptr<Controller>& controller)
{
    m_companionKeeper.keep(std::move(controller));
}

void CaptureWindows::giveToolbarsToManager()
{
    m_scene.toolbarsManager().setWindowControllers(m_selectionHeaderWindowController.get(),
                                                   m_embeddedToolbarWindowController.get(),
                                                   m_toolbarWindowController.get());
}

void CaptureWindows::releaseKeptWindows()
{
    m_companionKeeper.release();
    m_layerKeeper.release();
    m_overlayKeeper.release();
}

QWidget* CaptureWindows::keptOverlayWindow() const
{
    return m_overlayKeeper.keptWindow();
}

} // namespace orvel
