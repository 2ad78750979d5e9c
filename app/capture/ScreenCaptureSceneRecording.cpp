#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/utilities/MulticastDelegate.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/SelectionWindowController.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/utilities/LatencyMarks.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/recording/MicrophoneBeforeRecording.h"
#include "app/recording/ScreenRecorderHotKeys.h"
#include "app/recording/ScreenRecordingManagerTimerPresenter.h"
#include "app/recording/ScreenRecordingTimer.h"
#include "app/recording/ScreencastScene.h"
#include "app/recording/TimerBeforeRecordingManager.h"
#include "app/recording/WebcamScene.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"

#include <QDir>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace orvel {

namespace {

using CountdownHandlers = MulticastDelegate<TimerBeforeRecordingManagerHandler>;

ErrorValue cantStartRecording(const QString& reasonKey)
{
    return ErrorValue(Strings::text(reasonKey));
}

// The selection (global coordinates) in the overlay's coordinates, y
// growing upwards from the bottom of its screen.
QRectF overlayRectangle(const QRectF& selection, const QScreen& screen)
{
    const QRectF screenFrame = screen.geometry();
    const QRectF local = selection.translated(-screenFrame.topLeft());
    return QRectF(local.x(), screenFrame.height() - local.bottom(), local.width(), local.height());
}

} // namespace

void ScreenCaptureScene::setTimerFactory(CountingTimer::Factory makeTimer)
{
    m_makeTimer = std::move(makeTimer);
    m_timerBeforeRecordingManager = std::make_unique<TimerBeforeRecordingManager>(m_makeTimer);
}

void ScreenCaptureScene::startScreencast(const QString& source)
{
    // A second start would take the recording's overlay and drop its movie.
    if (isRecordingUnderway())
        return;
    LatencyMarks::mark(LatencyMarks::recordRequested);
    // Opened while the countdown runs, the microphone gives its sound from
    // the recording's first frame on.
    openMicrophoneBeforeRecording();
    if (const std::optional<int> seconds = m_settings->timerBeforeScreencastSeconds().get())
        startCountdownBeforeRecording(*seconds, source);
    else
        beginRecording(source);
}

void ScreenCaptureScene::beginRecording(const QString& source)
{
    AnalyticsProperties properties = m_analytics->annotationProperties();
    properties[ActionProperty::actionTrigger] = source;
    m_analyticsService->track(ActionType::startRecording, properties);
    // Only this recording's own stop may ask for its trimming.
    m_options.trimVideoAfterScreencast = false;
    // From the record press on the keys are the recording's: the recorded
    // program has the keyboard, and the recording's own keys are heard while
    // the recorder starts, which takes a moment, and long on a busy machine.
    m_windows->unregisterKeys();
    m_windows->giveKeyboardToRecordedProgram();
    registerRecordingKeys();
    setState(ScreenCaptureState::recording);
}

void ScreenCaptureScene::registerRecordingKeys()
{
    const QPointer<ScreenCaptureScene> scene(this);
    m_screenRecorderHotKeys->setStopScreencastHandler([scene] {
        if (scene)
            scene->stopScreencast();
    });
    m_screenRecorderHotKeys->setStopAndTrimScreencastHandler([scene] {
        if (scene)
            scene->stopAndTrimScreencast();
    });
    m_screenRecorderHotKeys->setPauseScreencastHandler([scene] {
        if (scene)
            scene->togglePause();
    });
    m_screenRecorderHotKeys->registerHotKeys(m_windows->overlayWindow());
}

void ScreenCaptureScene::startCountdownBeforeRecording(int seconds, const QString& source)
{
    CountdownHandlers handlers;
    handlers.setDelegates({m_windows->selectionController(),
                           CountdownHandlers::Listener::ownedBy(this, m_toolbarsManager.get()),
                           m_windows->toolbarWindowController()});
    handlers.invoke([seconds](TimerBeforeRecordingManagerHandler& handler) {
        handler.timerBeforeRecordingWillStart(seconds);
    });

    // The live screen shows through the selection, and takes the clicks.
    if (SelectionWindowController* selection = m_windows->selectionController())
        selection->removeInitialImage(false);
    m_windows->closeSelectionHeaderAndSizeControl();
    // Annotating is over once the recording is on its way; Escape still
    // stops the countdown.
    if (AnnotationWindowController* annotationWindow = m_windows->annotationWindowController())
        annotationWindow->prepareForScreencast();

    m_timerBeforeRecordingManager->start(
        seconds,
        [handlers](int secondsLeft) {
            handlers.invoke([secondsLeft](TimerBeforeRecordingManagerHandler& handler) {
                handler.timerBeforeRecordingDidTick(secondsLeft);
            });
        },
        [scene = QPointer(this), handlers, source](TimerBeforeRecordingResult result) {
            handlers.invoke([result](TimerBeforeRecordingManagerHandler& handler) {
                handler.timerBeforeRecordingDidFinish(result);
            });
            if (!scene)
                return;
            if (result == TimerBeforeRecordingResult::expired) {
                LatencyMarks::mark(LatencyMarks::countdownEnded);
                return scene->beginRecording(source);
            }
            scene->m_microphoneBeforeRecording.reset();
            if (scene->state() != ScreenCaptureState::hidden)
                scene->setState(ScreenCaptureState::hidden);
        });
}

void ScreenCaptureScene::cancelTimerBeforeRecording()
{
    // Completes the countdown as cancelled, which closes the scene.
    m_timerBeforeRecordingManager->cancel();
}

Result<QString, ErrorValue> ScreenCaptureScene::recordingDestinationPath() const
{
    const DirectoriesService::FolderResult folder = m_directories->orvelInternalDirectory();
    if (folder.isFailure()) {
        return Result<QString, ErrorValue>::failure(ErrorValue(
            Strings::text(QStringLiteral("recording_cant_start_noInternalFolder")).arg(folder.error().description)));
    }
    const QString name = m_screenCaptureHelper->fileName(QStringLiteral("Screen Cast"), QStringLiteral("mp4"));
    return Result<QString, ErrorValue>::success(QDir(folder.value().toLocalFile()).filePath(name));
}

Result<RecordingOptions, ErrorValue> ScreenCaptureScene::recordingOptions() const
{
    using Made = Result<RecordingOptions, ErrorValue>;
    QScreen* screen = m_framesManager->selectedScreen();
    if (!screen)
        return Made::failure(cantStartRecording(QStringLiteral("recording_cant_start_noScreen")));
    if (!m_windows->selectionController())
        return Made::failure(cantStartRecording(QStringLiteral("recording_cant_start_noSelectionWindow")));
    const Result<QString, ErrorValue> destination = recordingDestinationPath();
    if (destination.isFailure())
        return Made::failure(destination.error());

    RecordingOptions options;
    options.destinationPath = destination.value();
    options.screen = screen;
    options.selectionRectangle = RecordingRect::fromBottomLeft(
        overlayRectangle(m_framesManager->captureFrame(), *screen), screen->geometry().height());
    options.audioDevice = recordedMicrophone(*m_inputSettings);
    options.quality = recordingQuality(*m_inputSettings);
    options.highlightMouseClicks = m_settings->highlightMouseClicks().get();
    return Made::success(options);
}

void ScreenCaptureScene::openMicrophoneBeforeRecording()
{
    const std::optional<CaptureDevice> microphone = recordedMicrophone(*m_inputSettings);
    m_microphoneBeforeRecording = microphone ? std::make_shared<MicrophoneBeforeRecording>(*microphone) : nullptr;
}

void ScreenCaptureScene::startRecording()
{
    // Paused already by a key pressed with the record press, it starts too.
    if (!isRecordingRunning())
        return;
    const Result<RecordingOptions, ErrorValue> made = recordingOptions();
    if (made.isFailure()) {
        m_microphoneBeforeRecording.reset();
        return failToStartRecording(made.error());
    }
    m_toolbarsManager->setRecordButtonLoading(true);
    RecordingOptions options = made.value();
    if (!m_microphoneBeforeRecording)
        return startRecording(std::move(options));
    // The microphone the toolbar showed at the record press.
    options.audioDevice = m_microphoneBeforeRecording->device();
    m_microphoneBeforeRecording->whenOpened(
        [scene = QPointer(this), options = std::move(options)](MicrophoneBeforeRecording::Opened opened) mutable {
            if (!scene)
                return;
            scene->m_microphoneBeforeRecording.reset();
            if (!scene->isRecordingRunning())
                return;
            if (opened.isFailure()) {
                // Said before a silent movie is made of what the toolbar
                // shows with its microphone on.
                scene->setState(ScreenCaptureState::hidden);
                return scene->screencastSceneDidFail(opened.error());
            }
            options.openedMicrophone = std::move(opened).value();
            scene->startRecording(std::move(options));
        });
}

void ScreenCaptureScene::startRecording(RecordingOptions options)
{
    m_finishedRecording->recordingWillWrite(options.destinationPath);
    m_recordingTimer = std::make_unique<ScreenRecordingTimer>(m_recordingTimerPresenter.get(), m_makeTimer);

    using Handler = ScreencastScene::Handlers::Listener;
    SelectionWindowController* selection = m_windows->selectionController();
    m_screencastScene->start(options,
                             {this, selection, Handler::ownedBy(this, m_toolbarsManager.get()),
                              m_windows->toolbarWindowController(), m_recordingTimer.get(),
                              m_screenRecorderHotKeys.get()},
                             selection);
}

void ScreenCaptureScene::failToStartRecording(const ErrorValue& error)
{
    m_logService->error(error);
    setState(ScreenCaptureState::hidden);
    m_alertsPresenter->showError(error.description);
}

void ScreenCaptureScene::stopScreencast()
{
    if (!isRecordingRunning())
        return;
    // A stop pressed while the recorder starts ends the recording once it runs.
    if (!m_recorderRuns) {
        m_stopAwaitsRecorder = true;
        return;
    }
    const qint64 length = m_recordingTimer ? m_recordingTimer->elapsedSeconds() : 0;
    m_analyticsService->track(ActionType::stopRecording, m_analytics->screencastProperties(length));
    m_screencastScene->stop();
}

void ScreenCaptureScene::stopAndTrimScreencast()
{
    // The wish goes with the stop it came with: a press that stops nothing
    // leaves the next recording's stop as it is.
    if (!isRecordingRunning())
        return;
    m_options.trimVideoAfterScreencast = true;
    stopScreencast();
}

bool ScreenCaptureScene::isRecordingRunning() const
{
    return m_state == ScreenCaptureState::recording || m_state == ScreenCaptureState::paused;
}

void ScreenCaptureScene::endRecordingScene()
{
    setState(ScreenCaptureState::hidden);
}

void ScreenCaptureScene::screencastWillStart(const QRectF&)
{
    if (SelectionWindowController* selection = m_windows->selectionController()) {
        selection->removeInitialImage(false);
        // Clicks reach the recorded programs through the overlay, except on
        // the camera's picture and its knob, which the user still moves.
        if (WebcamScene* webcam = m_windows->webcamScene()) {
            selection->setRecordingInputRegion(webcam->interactiveRegion());
            connect(webcam, &WebcamScene::interactiveRegionChanged, selection,
                &SelectionWindowController::setRecordingInputRegion);
        } else {
            selection->setRecordingInputRegion(QRegion());
        }
    }
    m_windows->closeSelectionHeaderAndSizeControl();
    // The recorders report their rectangle each in its own convention; the
    // selection says where the recorded area is on the desktop.
    m_windows->closeEmbeddedToolbarOver(m_framesManager->captureFrame());
    m_windows->putAlertsAsideForRecording();
    if (AnnotationWindowController* annotationWindow = m_windows->annotationWindowController())
        annotationWindow->prepareForScreencast();
}

void ScreenCaptureScene::screencastDidStart()
{
    // What was pressed while the recorder started is done now that it runs.
    m_recorderRuns = true;
    if (std::exchange(m_stopAwaitsRecorder, false))
        return stopScreencast();
    if (m_state == ScreenCaptureState::paused)
        m_screencastScene->pause();
}

void ScreenCaptureScene::screencastDidFailToStart(const ErrorValue&)
{
    endRecordingScene();
}

void ScreenCaptureScene::screencastWillStop()
{
    endRecordingScene();
}

void ScreenCaptureScene::screencastDidStop(const std::optional<ErrorValue>&)
{
    endRecordingScene();
}

} // namespace orvel
