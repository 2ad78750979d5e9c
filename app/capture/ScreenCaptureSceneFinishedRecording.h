#pragma once

#include "app/recording/RecordingError.h"

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/container/ServiceContainer.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class AlertsPresenterService;
class AnalyticsService;
class GIFConverterFlowService;
class InputSettingsService;
class LogService;
class ScreenCaptureScene;
class ScreenCaptureStoreService;
class ScreenCapturesManager;
class ScreencastActionsExecutor;
class VideoEditorWindowController;

// What becomes of a movie a recording of the scene produced: it opens in the
// video editor when the user stopped to trim, becomes a GIF when the video
// format is GIF, and otherwise goes into the library followed by the
// after-recording actions the user enabled. A movie back from the video
// editor takes the same road, but goes to the library's own hand-over
// instead of the actions. Main thread.
class ScreenCaptureSceneFinishedRecording final {
public:
    explicit ScreenCaptureSceneFinishedRecording(ScreenCaptureScene& scene);
    ~ScreenCaptureSceneFinishedRecording();

    ScreenCaptureSceneFinishedRecording(const ScreenCaptureSceneFinishedRecording&) = delete;
    ScreenCaptureSceneFinishedRecording& operator=(const ScreenCaptureSceneFinishedRecording&) = delete;

    // The movie the recording now starting writes.
    void recordingWillWrite(const QString& moviePath) { m_recordedMoviePath = moviePath; }
    // To the video editor when the user asked for it, else on the movie's road.
    void recordingDidFinish(const QUrl& movieURL);
    // One editor at a time: a new one closes the one still open.
    void openVideoEditor(const QUrl& movieURL);
    void handleRecordedMovie(const QUrl& movieURL, bool fromVideoEditor);
    // Logs the error and shows it in an alert: a recorder's failure in the
    // short text of its code, any other with its own code. A full disk also
    // says where what was recorded is kept, an input that went away that the
    // movie is in the library.
    void showRecordingError(const RecordingError& error);

    // The editor last opened, while its window exists.
    VideoEditorWindowController* videoEditorWindowController() const;

    // The program ends: the recording's movie goes straight into the library,
    // without the editor, a conversion, the actions or an alert, and the
    // completion runs once it is there or the recording failed.
    void finishBeforeProgramEnds(std::function<void()> completion);
    // The recording's failure, told to the user unless the program ends. A
    // recording that stopped because an input went away has its movie
    // finished: it goes the road of a stopped recording's movie first, and
    // the alert says it is in the library only once it is; one the library
    // refused is told of in that alert, with where it is kept.
    void recordingDidFail(const RecordingError& error);

private:
    void moveIntoLibraryAndRunActions(const QUrl& movieURL);
    void runAfterRecordingActions(const QUrl& movieInLibrary);
    // The error alert of a movie that could not be moved, with where it lies.
    void showMovieNotMoved(const QUrl& movieURL, const FileSystemError& error);
    void endProgramEnding();
    // The file of the recording's movie left on the disk, finished or not;
    // none when nothing of it is there.
    std::optional<QString> keptMoviePath() const;
    // The finished movie of a recording that an input's going away stopped;
    // none for any other failure, or when the movie could not be finished.
    std::optional<QUrl> movieOfALostInput(const RecordingError& error) const;

    ScreenCaptureScene& m_scene;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<GIFConverterFlowService> m_gifConverterFlowService{QStringLiteral("gifConverterFlowService")};
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    std::unique_ptr<ScreenCapturesManager> m_screencapturesManager;
    std::unique_ptr<ScreencastActionsExecutor> m_screencastActionsExecutor;
    QPointer<VideoEditorWindowController> m_videoEditorWindowController;
    std::function<void()> m_programEnding;
    QString m_recordedMoviePath;
};

} // namespace orvel
