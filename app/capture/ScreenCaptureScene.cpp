#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/CaptureInputs.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"
#include "app/capture/ScreenshotActions.h"
#include "app/capture/SelectionFrameChanges.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/NotificationNames.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/utilities/LatencyMarks.h"
#include "app/editor/ImageEditorOpening.h"
#include "app/editor/ImageEditorService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/ScreenCapturesManager.h"
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/recording/ScreenRecorderHotKeys.h"
#include "app/recording/ScreenRecordingTimer.h"
#include "app/recording/ScreencastScene.h"
#include "app/recording/TimerBeforeRecordingManager.h"

#include "OrvelShared/foundation/concurrency/EasyTimer.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "OrvelUI/images/SharedIcons.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Screenshots/Screenshot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QScreen>

namespace orvel {

namespace {

constexpr std::chrono::seconds kFreedMemoryReturnDelay(2);
// Captures taken one after another find the screen reading's memory, the
// overlay and the windows around the selection warm; a scene closed for
// longer gives them back.
constexpr std::chrono::seconds kGrabMemoryKeepTime(30);

} // namespace

void ScreenCaptureScene::setGrabMemoryKeepTime(std::chrono::milliseconds keepTime)
{
    m_grabMemoryRelease.setKeepTime(keepTime);
}

// The pixmaps Qt renders of the windows' icons at each size stay in its
// pixmap cache after the windows go: left alone, that cache fills up to its
// limit. The icons the windows shared go as well; the next capture's windows
// render them again.
void ScreenCaptureScene::releaseMemoryKeptWarm()
{
    m_screenshotTaker->releaseKeptMemory();
    m_windows->releaseKeptWindows();
    QPixmapCache::clear();
    SharedIcons::releaseAll();
}

QString errorDescription(ScreenCaptureSceneError error)
{
    return QStringLiteral("ScreenCaptureSceneError: ") + camelCaseToWords(rawValue(error));
}

ScreenCaptureScene::ScreenCaptureScene(std::unique_ptr<ScreenshotTaker> screenshotTaker)
    : m_textRecognitionFlowManager(std::make_unique<TextRecognitionFlowManager>()),
      m_screenshotTaker(std::move(screenshotTaker)),
      m_grabMemoryRelease(kGrabMemoryKeepTime, [this] { releaseMemoryKeptWarm(); }),
      m_framesManager(std::make_shared<ScreenCaptureSceneFramesManager>()),
      m_toolbarsManager(std::make_unique<ScreenCaptureSceneToolbarsManager>()),
      m_screencapturesManager(std::make_unique<ScreenCapturesManager>()),
      m_screencastScene(std::make_unique<ScreencastScene>(*ServiceContainer::shared().resolve<ScreenRecordingManagerAssembler>(
          QStringLiteral("screenRecordingManagerAssembler")))),
      m_screenRecorderHotKeys(std::make_unique<ScreenRecorderHotKeys>()),
      m_makeTimer(EasyTimer::factory()),
      m_timerBeforeRecordingManager(std::make_unique<TimerBeforeRecordingManager>(m_makeTimer))
{
    m_windows = std::make_unique<CaptureWindows>(*this);
    m_analytics = std::make_unique<SceneAnalytics>(*m_framesManager, *m_windows);
    m_actions = std::make_unique<ScreenshotActions>(*this);
    m_inputs = std::make_unique<CaptureInputs>(*this);
    m_selectionChanges = std::make_unique<SelectionFrameChanges>(*this);
    m_finishedRecording = std::make_unique<ScreenCaptureSceneFinishedRecording>(*this);
    m_screencastScene->setOutput(this);
}

ScreenCaptureScene::~ScreenCaptureScene() = default;

void ScreenCaptureScene::setState(ScreenCaptureState state)
{
    assertMainThread("ScreenCaptureScene::setState");
    const ScreenCaptureState previous = std::exchange(m_state, state);
    stateDidChange(previous);
}

void ScreenCaptureScene::stateDidChange(ScreenCaptureState previous)
{
    switch (m_state) {
    case ScreenCaptureState::recording:
        // A pause or resume pressed while the recorder starts is the state
        // it finds when it runs.
        if (previous == ScreenCaptureState::paused) {
            if (m_recorderRuns)
                m_screencastScene->resume();
        } else if (previous != ScreenCaptureState::recording)
            MainQueue::async([scene = QPointer(this)] {
                if (scene)
                    scene->startRecording();
            });
        break;
    case ScreenCaptureState::paused:
        if (m_recorderRuns)
            m_screencastScene->pause();
        break;
    case ScreenCaptureState::hidden:
        // A countdown over a closed scene would start a recording of nothing.
        m_timerBeforeRecordingManager->cancel();
        m_recorderRuns = false;
        m_stopAwaitsRecorder = false;
        // A recording that ends before its recorder was asked for (its
        // microphone did not open) lets its keys go here; one on its way
        // lets them go with its end.
        if (!m_screencastScene->isUnderway())
            m_screenRecorderHotKeys->unregisterHotKeys();
        m_settings->saveLatestSelection(m_framesManager->captureFrame());
        if (ToolbarWindowController* toolbar = m_windows->toolbarWindowController())
            toolbar->viewController()->unregisterHotKeys();
        setAnnotationModeEnabled(false);
        m_anotateProperties.reset();
        m_windows->closeAllWindows();
        if (m_settings->hideCursorButtonsBeforeCapture().get())
            m_desktopService->showIcons();
        // The frozen screen and the windows' pictures are freed once the
        // windows' deferred deletions and the capture's saving have run.
        MainQueue::asyncAfter(kFreedMemoryReturnDelay, [] { returnFreedMemoryToSystemInBackground(); });
        m_grabMemoryRelease.partUnused();
        break;
    case ScreenCaptureState::selection:
        break;
    }
    const QString& recordingNotification = m_state == ScreenCaptureState::recording
        ? NotificationNames::screencastStarted
        : NotificationNames::screencastStopped;
    m_logService->debug(QStringLiteral("Posted ") + recordingNotification, false);
    NotificationCenter::defaultCenter().post(recordingNotification);
    if (previous == ScreenCaptureState::hidden && m_state != ScreenCaptureState::hidden)
        m_grabMemoryRelease.partInUse();
    if ((previous == ScreenCaptureState::hidden) != (m_state == ScreenCaptureState::hidden)) {
        NotificationCenter::defaultCenter().post(m_state == ScreenCaptureState::hidden
                                                     ? NotificationNames::captureSceneHidden
                                                     : NotificationNames::captureSceneShown);
    }
}

QScreen* ScreenCaptureScene::screenUnderMouse() const
{
    return m_screenCaptureHelper->screen(QCursor::pos());
}

void ScreenCaptureScene::didTakeScreenshot(const ScreenshotData& data)
{
    didTakeScreenshot(CapturedScreenshot{data.image.isNull() ? std::nullopt : std::optional<QImage>(data.image),
                                         data.rect, std::nullopt, 0, ScreenshotTrigger::cli});
}

void ScreenCaptureScene::didTakeScreenshot(const CapturedScreenshot& capture)
{
    assertMainThread("ScreenCaptureScene::didTakeScreenshot");
    AnalyticsProperties properties{
        {ActionProperty::screenCaptureCmdRetries, qint64(capture.retries)},
        {ActionProperty::screenshotTrigger, camelCaseToWords(rawValue(capture.trigger))},
    };
    if (capture.error)
        properties[ActionProperty::error] = capture.error->description;

    // The overlay belongs to a recording on its way: a capture then goes to
    // the editor, or, when it can't, only tells why nothing opens.
    const bool recordingUnderway = isRecordingUnderway();
    const auto leave = [&] {
        if (recordingUnderway)
            return sayRecordingIsUnderway();
        setState(ScreenCaptureState::hidden);
    };
    const auto dropCapture = [&](ScreenCaptureSceneError error) {
        m_logService->error(ErrorValue(errorDescription(error)));
        properties[ActionProperty::error] = errorDescription(error);
        m_analyticsService->track(ActionType::annotate, properties);
        leave();
    };
    QScreen* screen = screenUnderMouse();
    if (!screen)
        return dropCapture(ScreenCaptureSceneError::noCurrentScreen);
    if (QGuiApplication::screens().isEmpty())
        return dropCapture(ScreenCaptureSceneError::noMainScreen);

    const std::optional<QRectF> rect = imageRect(capture, *screen);
    if (!rect || (recordingUnderway && !capture.image))
        return leave();

    const bool opensEditor = (m_settings->afterSelectionAction() != AfterSelectionAction::showSelectedArea
                              && m_inputSettings->captureModeType() == CaptureModeType::screenshot)
        || recordingUnderway;
    if (opensEditor && capture.image) {
        m_imageEditorService->openEditor(ImageEditorInputImageSource::image(*capture.image),
                                         ImageEditorOpening::frameOver(*rect),
                                         screen, ImageEditorMode::captureScreenshot,
                                         ImageEditorOptions{std::nullopt, std::nullopt, properties});
        if (!recordingUnderway)
            setState(ScreenCaptureState::hidden);
        return;
    }
    properties[ActionProperty::width] = rect->width();
    properties[ActionProperty::height] = rect->height();
    m_anotateProperties = properties;
    showSelection(screen, capture.image, InitialImageMode::part, *rect);
    setState(ScreenCaptureState::selection);
}

std::optional<QRectF> ScreenCaptureScene::imageRect(const CapturedScreenshot& capture, const QScreen& screen)
{
    if (capture.rect)
        return capture.rect;
    if (!capture.image)
        return std::nullopt;
    const QSizeF size = QSizeF(capture.image->size()) / screen.devicePixelRatio();
    const QRectF frame = screen.geometry();
    return QRectF(frame.topLeft() + QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2),
                  size);
}

void ScreenCaptureScene::startAreaSelection(const QSizeF& size)
{
    assertMainThread("ScreenCaptureScene::startAreaSelection");
    if (isRecordingUnderway())
        return sayRecordingIsUnderway();
    QScreen* screen = screenUnderMouse();
    if (!screen)
        return;
    const QPointF mouse = QCursor::pos();
    // The latest selection may lie on another screen, or partly off this one.
    const QRectF screenFrame = screen->geometry();
    const QRectF rect = SelectionLayout{{}, screenFrame}
                            .movedInsideScreen(m_settings->latestSelection().value_or(
                                QRectF(mouse - QPointF(size.width() / 2, size.height() / 2), size)))
                            .intersected(screenFrame);
    // The frozen background stays in memory: nobody asked for a file of it.
    QPointer<ScreenCaptureScene> scene(this);
    LatencyMarks::mark(LatencyMarks::screenGrabStarted);
    // Background work gets out of the overlay's way from the key on, not
    // from when the overlay is up.
    NotificationCenter::defaultCenter().post(NotificationNames::captureSceneWillShow);
    // An alert left open would be in the frozen picture, and hold the
    // scene's keys and clicks: it waits, hidden, until the scene is done.
    m_windows->afterOpenAlertsAside([scene, screen = QPointer<QScreen>(screen), rect] {
        if (!scene)
            return overlayDidNotCome(nullptr);
        if (!screen)
            return overlayDidNotCome(scene);
        scene->grabFrozenScreen(*screen, rect);
    });
}

void ScreenCaptureScene::overlayDidNotCome(ScreenCaptureScene* scene)
{
    if (scene && scene->state() != ScreenCaptureState::hidden)
        return;
    // No scene came up: the work held for it goes on, and the alerts put
    // aside for it come back.
    NotificationCenter::defaultCenter().post(NotificationNames::captureSceneHidden);
    if (scene)
        scene->windows().bringBackOpenAlerts();
}

void ScreenCaptureScene::grabFrozenScreen(QScreen& screen, const QRectF& rect)
{
    QPointer<ScreenCaptureScene> scene(this);
    m_screenshotTaker->captureRect(&screen, 1, std::nullopt, std::nullopt, screen.geometry(),
                                   [scene, screen = QPointer<QScreen>(&screen), rect](
                                       ScreenshotTaker::ScreenshotResult result) {
                                       if (!scene || !screen || !result)
                                           return overlayDidNotCome(scene);
                                       // A recording may have started from the overlay already on screen.
                                       if (scene->isRecordingUnderway())
                                           return scene->sayRecordingIsUnderway();
                                       LatencyMarks::mark(LatencyMarks::frozenPictureReady);
                                       scene->showSelection(screen, result.value().image, InitialImageMode::full,
                                                            rect);
                                       scene->setState(ScreenCaptureState::selection);
                                       NotificationCenter::defaultCenter().post(
                                           NotificationNames::didCaptureScreenshot,
                                           QVariant::fromValue(Screenshots::Screenshot{QUrl(), rect}));
                                   });
}

void ScreenCaptureScene::startSelection(QScreen* screen, const std::optional<QImage>& frozenImage,
                                        const std::optional<CaptureModeType>& mode, const QRectF& selectionRect)
{
    assertMainThread("ScreenCaptureScene::startSelection");
    if (isRecordingUnderway())
        return sayRecordingIsUnderway();
    if (mode)
        m_inputSettings->setCaptureMode(*mode);
    showSelection(screen, frozenImage, InitialImageMode::part, selectionRect);
    setState(ScreenCaptureState::selection);
}

void ScreenCaptureScene::togglePause()
{
    setState(m_state == ScreenCaptureState::paused ? ScreenCaptureState::recording : ScreenCaptureState::paused);
}

bool ScreenCaptureScene::isRecordingUnderway() const
{
    return isRecordingOnScreen() || m_screencastScene->isUnderway();
}

bool ScreenCaptureScene::isRecordingOnScreen() const
{
    return isRecordingOrPaused(state()) || m_timerBeforeRecordingManager->isRunning();
}

void ScreenCaptureScene::sayRecordingIsUnderway() const
{
    m_logService->debug(QStringLiteral("A capture was asked for while a recording is underway"), true);
    // The stop was pressed already: what is left is the movie's finish.
    m_userNotifications->showNotification(isRecordingOnScreen() ? NotificationType::Kind::recordingUnderway
                                                                : NotificationType::Kind::recordingFinishing);
}

void ScreenCaptureScene::handleEscapeKey()
{
    if (m_isEditingText) {
        if (AnnotationWindowController* annotationWindow = m_windows->annotationWindowController())
            annotationWindow->contentViewController()->deselectAnnotations();
        return;
    }
    // An Escape that reaches the scene after its capture was confirmed, or
    // its recording asked for (both keys sent together), takes nothing back.
    if (m_windows->isCaptureConfirmed() || isRecordingOrPaused(m_state))
        return;
    NotificationCenter::defaultCenter().post(NotificationNames::didSelectEscapeHotKey);
    setState(ScreenCaptureState::hidden);
}

AnnotationMode ScreenCaptureScene::annotationMode()
{
    if (!m_annotationMode)
        m_annotationMode = m_settings->defaultAnnotationMode();
    return *m_annotationMode;
}

void ScreenCaptureScene::setAnnotationMode(AnnotationMode mode)
{
    m_annotationMode = mode;
    m_settings->setDefaultAnnotationMode(mode);
}

void ScreenCaptureScene::setAnnotationModeEnabled(bool enabled)
{
    const bool previous = std::exchange(m_isAnnotationModeEnabled, enabled);
    annotationModeEnabledDidChange(previous);
}

void ScreenCaptureScene::annotationModeEnabledDidChange(bool previous)
{
    m_windows->applyAnnotationMode(m_isAnnotationModeEnabled, annotationMode());
    if (m_isAnnotationModeEnabled && !previous && m_anotateProperties && m_windows->annotationWindowController())
        m_analyticsService->track(ActionType::annotate, *m_anotateProperties);
}

void ScreenCaptureScene::showSelection(QScreen* screen, const std::optional<QImage>& image,
                                       InitialImageMode imageMode, const QRectF& rect)
{
    if (m_windows->selectionController() || !screen)
        return;
    m_inputs->listenToDevicePermissions();
    m_selectionChanges->selectionWillShow();
    m_windows->showSelection(screen, image, imageMode, rect);
}

} // namespace orvel
