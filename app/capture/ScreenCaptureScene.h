#pragma once

#include "app/capture/ScreenCaptureSceneError.h"
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/capture/ScreenCaptureSceneTypes.h"
#include "app/capture/ScreenshotData.h"
#include "app/capture/ScreenshotTaker.h"
#include "app/capture/SelectionView.h"
#include "app/core/analytics/ActionProperty.h"
#include "app/core/settings/CaptureInputTypes.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/recording/RecordingOptions.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/ScreencastSceneOutput.h"

#include "OrvelShared/foundation/concurrency/CountingTimer.h"
#include "Platform/core/Result.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/memory/UnusedMemoryRelease.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <chrono>
#include <memory>
#include <optional>

class QScreen;

namespace orvel {

class AlertsPresenterService;
class AnalyticsService;
class AppScreenCaptureHelperService;
class CaptureInputs;
class CaptureWindows;
class DesktopHideIconsService;
class DirectoriesService;
class ImageEditorService;
class InputSettingsService;
class MicrophoneBeforeRecording;
class SceneAnalytics;
class ScreenCapturesManager;
class ScreenCaptureSceneFinishedRecording;
class ScreenCaptureSceneToolbarsManager;
class ScreenRecorderHotKeys;
class ScreenRecordingManagerTimerPresenter;
class ScreenRecordingTimer;
class ScreencastScene;
class ScreenshotActions;
class SelectionFrameChanges;
class SettingsService;
class TextRecognitionFlowManager;
class TimerBeforeRecordingManager;
class UserNotificationsService;

// The controller every screenshot and every recording passes through: the
// capture's state and its entry points, the hand-over of a capture of the
// screenshot tool to the image editor or to the selection overlay, and the
// recording's start, pause and end. Beside it, each answering the controls
// it serves: the windows of a capture (CaptureWindows), what the user does
// with the selection (ScreenshotActions), the modes, devices and tools chosen
// (CaptureInputs), the changes of the selection (SelectionFrameChanges) and
// the analytics (SceneAnalytics). The frames manager is the one owner of the
// selection's rectangle. The launch service makes one scene lazily and keeps
// it for the whole run. Main thread only.
//
// Each assignment of the state, also of the value it already has, runs the
// state handler, which ends by posting "screencastStarted" (recording) or
// "screencastStopped" (every other state).
class ScreenCaptureScene : public QObject, public ScreencastEventsHandler, public ScreencastSceneOutput {
    Q_OBJECT

public:
    explicit ScreenCaptureScene(std::unique_ptr<ScreenshotTaker> screenshotTaker = std::make_unique<ScreenshotTaker>());
    ~ScreenCaptureScene() override;

    ScreenCaptureScene(const ScreenCaptureScene&) = delete;
    ScreenCaptureScene& operator=(const ScreenCaptureScene&) = delete;

    // --- State ---------------------------------------------------------------

    virtual ScreenCaptureState state() const { return m_state; }
    // Runs the state handler with the previous state, whatever the values.
    void setState(ScreenCaptureState state);

    // --- Entry points --------------------------------------------------------

    // A capture of the screenshot tool as the launch service hands it over:
    // trigger cli, no retries, no error.
    virtual void didTakeScreenshot(const ScreenshotData& data);
    // Opens the image editor with the capture, or shows it frozen in the
    // selection overlay.
    void didTakeScreenshot(const CapturedScreenshot& capture);
    // The application's own area selection over a frozen picture (in memory
    // only) of the screen under the pointer, starting with the latest
    // selection, kept on that screen, or a rectangle of the size centred on
    // the pointer.
    virtual void startAreaSelection(const QSizeF& size);
    // Opens the selection overlay on the screen with the rectangle; a mode
    // replaces the stored capture mode.
    virtual void startSelection(QScreen* screen, const std::optional<QImage>& frozenImage,
                                const std::optional<CaptureModeType>& mode, const QRectF& selectionRect);
    // Recording to paused and back; any other state becomes paused.
    void togglePause();
    // A recording counted down, running or paused: the overlay, the toolbar,
    // the keys and the stop are its own until it ends, and no capture takes
    // them over. One stopped and still finishing its movie is underway too:
    // a recording started then would take the place of its movie.
    bool isRecordingUnderway() const;
    // Tells the user that the capture asked for waits for the recording's
    // end, or for its movie.
    void sayRecordingIsUnderway() const;
    // Ends text editing when a text is edited, else leaves the capture.
    void handleEscapeKey();

    // Where a capture lies: its rectangle, else its image's size in points
    // centred on the screen; none without either.
    static std::optional<QRectF> imageRect(const CapturedScreenshot& capture, const QScreen& screen);
    // The screen whose frame holds the mouse pointer.
    QScreen* screenUnderMouse() const;

    // --- Annotation mode -----------------------------------------------------

    // The tool of the annotation layer: the settings' default at first, and
    // every change is stored there for the next capture.
    AnnotationMode annotationMode();
    void setAnnotationMode(AnnotationMode mode);
    bool isAnnotationModeEnabled() const { return m_isAnnotationModeEnabled; }
    // Passes annotating on to the windows on every assignment.
    void setAnnotationModeEnabled(bool enabled);
    bool isEditingText() const { return m_isEditingText; }
    void setEditingText(bool editing) { m_isEditingText = editing; }
    // The properties of the capture on screen that the next switch into
    // annotation mode reports; only captures of the screenshot tool have them.
    const std::optional<AnalyticsProperties>& anotateProperties() const { return m_anotateProperties; }

    // --- The pieces ----------------------------------------------------------

    CaptureWindows& windows() const { return *m_windows; }
    ScreenshotActions& actions() const { return *m_actions; }
    CaptureInputs& inputs() const { return *m_inputs; }
    SelectionFrameChanges& selectionChanges() const { return *m_selectionChanges; }
    SceneAnalytics& analytics() const { return *m_analytics; }
    ScreenCaptureSceneFramesManager& framesManager() const { return *m_framesManager; }
    // The frames manager as the selection overlay keeps it: weakly.
    std::shared_ptr<ScreenCaptureSceneFramesManager> sharedFramesManager() const { return m_framesManager; }
    ScreenCaptureSceneToolbarsManager& toolbarsManager() const { return *m_toolbarsManager; }
    ScreenshotTaker& screenshotTaker() const { return *m_screenshotTaker; }
    ScreencastScene& screencastScene() const { return *m_screencastScene; }
    TextRecognitionFlowManager& textRecognitionFlowManager() const { return *m_textRecognitionFlowManager; }

    // --- Recording -----------------------------------------------------------

    // Starts a recording of the selection, with the countdown when one is set.
    void startScreencast(const QString& source);
    // Stops the running recording.
    virtual void stopScreencast();
    // Stops the running recording and opens the movie for trimming.
    void stopAndTrimScreencast();
    void beginRecording(const QString& source);
    // The recording of the selection; one without its screen, its overlay or
    // a folder for the movie, or whose microphone cannot be opened, is a
    // failed start.
    void startRecording();
    // The seconds are counted down on the shutter, then the recording begins.
    void startCountdownBeforeRecording(int seconds, const QString& source);
    void cancelTimerBeforeRecording();
    void endRecordingScene();
    // "Screen Cast <date>.mp4" in the internal folder.
    Result<QString, ErrorValue> recordingDestinationPath() const;
    // What the recording of the selection needs; fails with the reason the
    // user is shown.
    Result<RecordingOptions, ErrorValue> recordingOptions() const;
    // The timer of the running recording, null between recordings.
    ScreenRecordingTimer* recordingTimer() const { return m_recordingTimer.get(); }
    ScreenRecorderHotKeys& screenRecorderHotKeys() const { return *m_screenRecorderHotKeys; }
    // The clock of the countdown and of the recorded time; tests move their own.
    void setTimerFactory(CountingTimer::Factory makeTimer);

    // ScreencastEventsHandler
    void screencastWillStart(const QRectF& rect) override;
    void screencastDidStart() override;
    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastWillStop() override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

    ScreenCaptureSceneOptions& options() { return m_options; }

    // --- Finished recording --------------------------------------------------

    ScreenCaptureSceneFinishedRecording& finishedRecording() const { return *m_finishedRecording; }
    // ScreencastSceneOutput
    void screencastSceneDidFinish(const QString& moviePath, QScreen* screen) override;
    void screencastSceneDidFail(const RecordingError& error) override;

    // How long the screen reading keeps its memory, and the windows keep the
    // overlay and the windows around the selection, warm after the scene
    // closes.
    void setGrabMemoryKeepTime(std::chrono::milliseconds keepTime);

private:
    void stateDidChange(ScreenCaptureState previous);
    // The recording's overlay is up: it counts down, runs or is paused.
    bool isRecordingOnScreen() const;
    // A recording runs or is paused: a stop would end it.
    bool isRecordingRunning() const;
    // The recording's desktop-wide keys act on this scene.
    void registerRecordingKeys();
    // The scene closes and the user learns why nothing is recorded.
    void failToStartRecording(const ErrorValue& error);
    // Opens the microphone that the recording asked for records, if any.
    void openMicrophoneBeforeRecording();
    // The recording with its microphone, once that is open.
    void startRecording(RecordingOptions options);
    // What the scene keeps for the next capture (the screen reading's memory,
    // the overlay and its companion windows, rendered icons), given back once
    // it has stayed closed.
    void releaseMemoryKeptWarm();
    void annotationModeEnabledDidChange(bool previous);
    // The application's own area selection over a frozen picture of the screen.
    void grabFrozenScreen(QScreen& screen, const QRectF& rect);
    // The area selection's overlay did not come, or the scene went meanwhile.
    static void overlayDidNotCome(ScreenCaptureScene* scene);
    // The overlay with all that belongs to it over the rectangle, which the
    // frames manager then owns.
    void showSelection(QScreen* screen, const std::optional<QImage>& image, InitialImageMode imageMode,
                       const QRectF& rect);

    ScreenCaptureState m_state = ScreenCaptureState::hidden;

    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<DesktopHideIconsService> m_desktopService{QStringLiteral("desktopHideIconsService")};
    LazyInjected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<DirectoriesService> m_directories{QStringLiteral("directoriesService")};
    LazyInjected<UserNotificationsService> m_userNotifications{QStringLiteral("userNotificationsService")};
    LazyInjected<ScreenRecordingManagerTimerPresenter> m_recordingTimerPresenter{
        QStringLiteral("recordingTimerPresenter")};

    std::unique_ptr<TextRecognitionFlowManager> m_textRecognitionFlowManager;
    std::unique_ptr<ScreenshotTaker> m_screenshotTaker;
    UnusedMemoryRelease m_grabMemoryRelease;
    std::shared_ptr<ScreenCaptureSceneFramesManager> m_framesManager;
    std::unique_ptr<ScreenCaptureSceneToolbarsManager> m_toolbarsManager;
    std::unique_ptr<ScreenCapturesManager> m_screencapturesManager;
    std::unique_ptr<ScreencastScene> m_screencastScene;
    std::unique_ptr<ScreenRecorderHotKeys> m_screenRecorderHotKeys;
    CountingTimer::Factory m_makeTimer;
    std::unique_ptr<TimerBeforeRecordingManager> m_timerBeforeRecordingManager;
    std::unique_ptr<ScreenRecordingTimer> m_recordingTimer;
    // From the record press to the recorder's start, or the press's end.
    // Shared only so that the scene goes without knowing its type.
    std::shared_ptr<MicrophoneBeforeRecording> m_microphoneBeforeRecording;
    // The pieces hold the scene; the windows go first when the scene goes.
    std::unique_ptr<SceneAnalytics> m_analytics;
    std::unique_ptr<ScreenshotActions> m_actions;
    std::unique_ptr<CaptureInputs> m_inputs;
    std::unique_ptr<SelectionFrameChanges> m_selectionChanges;
    std::unique_ptr<CaptureWindows> m_windows;
    std::unique_ptr<ScreenCaptureSceneFinishedRecording> m_finishedRecording;
    ScreenCaptureSceneOptions m_options;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_isAnnotationModeEnabled = false;
    std::optional<AnalyticsProperties> m_anotateProperties;
    bool m_isEditingText = false;
    // The recorder has told the scene that it runs; until then a stop or a
    // pause waits for it.
    bool m_recorderRuns = false;
    // The stop was pressed while the recorder started.
    bool m_stopAwaitsRecorder = false;
};

} // namespace orvel
