/*
 * Takes the result of a recording, a movie or an error, from the scene's two callbacks and brings
 * it to the video editor, the GIF conversion, the library or an alert. Both entry points,
 * recordingDidFinish and recordingDidFail, clear the trim wish in the scene's options and then ask
 * whether the program is ending, which cuts the road short. The path given to recordingWillWrite
 * has to be stored before a failure comes in, because the failure branch finds what was recorded
 * by that path alone.
 */
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"

#include "app/capture/ScreenCaptureScene.h"
#include "app/core/analytics/AnalyticsNames.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/gif/ScreencastActionsExecutor.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ScreenCapturesManager.h"
#include "app/recording/ScreenRecordingTimer.h"
#include "app/sharing/ScreencastActionsManager.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/media/MovieRecovery.h"

#include <QFileInfo>

#include <utility>

namespace orvel {

// The scene as its recording's output.

void ScreenCaptureScene::screencastSceneDidFinish(const QString& moviePath, QScreen* /*screen*/)
{
    m_recordingTimer.reset();
    m_finishedRecording->recordingDidFinish(QUrl::fromLocalFile(moviePath));
}

void ScreenCaptureScene::screencastSceneDidFail(const RecordingError& error)
{
    m_recordingTimer.reset();
    m_finishedRecording->recordingDidFail(error);
}

// The road of the finished movie.

namespace {

// What the alert adds when an input's going away stopped the recording: the
// input, and that the movie is in the library.
QString lostInputText(RecordingInput input)
{
    // RecordingInput::none does not get this far: recordingDidFail asks for the text only once
    // movieOfALostInput has given a movie, and that gives nothing for none. The case is listed so
    // that the switch covers the value without a default.
    switch (input) {
    case RecordingInput::microphone:
        return QStringLiteral("recording_stopped_microphone_lost");
    case RecordingInput::screen:
    case RecordingInput::none:
        break;
    }
    return QStringLiteral("recording_stopped_screen_lost");
}

// The input alone, for a movie that is not in the library.
QString goneInputText(RecordingInput input)
{
    switch (input) {
    case RecordingInput::microphone:
        return QStringLiteral("recording_stopped_microphone_gone");
    case RecordingInput::screen:
    case RecordingInput::none:
        break;
    }
    return QStringLiteral("recording_stopped_screen_gone");
}

} // namespace

ScreenCaptureSceneFinishedRecording::ScreenCaptureSceneFinishedRecording(ScreenCaptureScene& scene)
    : m_scene(scene),
      m_screencapturesManager(std::make_unique<ScreenCapturesManager>()),
      m_screencastActionsExecutor(std::make_unique<ScreencastActionsExecutor>())
{
}

ScreenCaptureSceneFinishedRecording::~ScreenCaptureSceneFinishedRecording()
{
    // The editor is a window of its own and may outlive the scene: its
    // result then has nowhere to go, and the movie stays where it is.
    if (m_videoEditorWindowController)
        m_videoEditorWindowController->setResultCallback({});
}

VideoEditorWindowController* ScreenCaptureSceneFinishedRecording::videoEditorWindowController() const
{
    // The QPointer turns null by itself when the window is destroyed, so a caller has to check the
    // result.
    return m_videoEditorWindowController;
}

void ScreenCaptureSceneFinishedRecording::finishBeforeProgramEnds(std::function<void()> completion)
{
    // Only stored here; endProgramEnding runs it when the recording's result comes in, so it must
    // be set before that. A second call replaces the first completion, which then does not run. An
    // empty function counts as no program ending.
    m_programEnding = std::move(completion);
}

void ScreenCaptureSceneFinishedRecording::endProgramEnding()
{
    // The member is emptied before the call, so one completion runs once at most. What runs is the
    // local copy, which stays whole even if the call sets a new completion.
    if (const std::function<void()> completion = std::exchange(m_programEnding, {}))
        completion();
}

void ScreenCaptureSceneFinishedRecording::recordingDidFail(const RecordingError& error)
{
    // A recording that ended by itself, or could not be finished, is not
    // trimmed, also when its stop asked for that; the wish ends with it.
    m_scene.options().trimVideoAfterScreencast = false;
    // Has a value only when an input went away and the movie's file is on the disk; the branches
    // below all depend on it.
    const std::optional<QUrl> movie = movieOfALostInput(error);
    // No alert while the program ends, the error is only logged. With a movie, recordingDidFinish
    // moves it and runs the completion; without one it has to be run here, or whoever waits for it
    // would go on waiting.
    if (m_programEnding) {
        m_logService->error(error, {{QStringLiteral("code"), error.code}});
        if (movie)
            recordingDidFinish(*movie);
        else
            endProgramEnding();
        return;
    }
    if (!movie) {
        showRecordingError(error);
        return;
    }
    m_logService->error(error, {{QStringLiteral("code"), error.code}});
    const QString stopped = recordingErrorDescription(error) + QStringLiteral("\n\n");
    // The GIF's own notification or alert tells where it went.
    if (m_inputSettings->videoFormat() == VideoFormat::gif) {
        // With the GIF format handleRecordedMovie returns before it looks at the flag, so false
        // makes no difference here. The alert uses the text naming the input alone, since the
        // movie goes to the conversion and not into the library.
        handleRecordedMovie(*movie, false);
        m_alertsPresenter->showError(stopped + Strings::text(goneInputText(error.lostInput)));
        return;
    }
    // The movie is in the library before the alert says so; one that could
    // not go there is told of in the same alert.
    const ScreenCaptureStoreService::FileResult moved = m_store->moveIntoLibrary(*movie);
    if (!moved) {
        m_logService->error(moved.error());
        // The two-argument arg() fills both places in one pass, so a "%1" inside the error text is
        // not mistaken for the place of the path.
        m_alertsPresenter->showError(
            stopped + Strings::text(goneInputText(error.lostInput)) + QLatin1Char(' ')
            + Strings::text(QStringLiteral("recording_stopped_movie_not_moved"))
                  .arg(moved.error().localizedDescription(), movie->toLocalFile()));
        return;
    }
    // From here on the movie is known by the URL the move returned; the actions are started with
    // it before the alert comes up.
    runAfterRecordingActions(moved.value());
    m_alertsPresenter->showError(stopped + Strings::text(lostInputText(error.lostInput)));
}

void ScreenCaptureSceneFinishedRecording::recordingDidFinish(const QUrl& movieURL)
{
    assertMainThread("ScreenCaptureSceneFinishedRecording::recordingDidFinish");
    // Read and cleared in one step, ahead of every branch, so that the wish holds for this
    // recording and does not reach the next one, also when the program is ending.
    const bool trim = std::exchange(m_scene.options().trimVideoAfterScreencast, false);
    if (m_programEnding) {
        // Left where it is, the movie still reaches the library at the next start.
        if (const ScreenCaptureStoreService::FileResult moved = m_store->moveIntoLibrary(movieURL); !moved)
            m_logService->error(moved.error());
        // Runs whether or not the move worked: a failed move is logged and must not hold up the
        // end of the program.
        endProgramEnding();
        return;
    }
    if (trim)
        openVideoEditor(movieURL);
    else
        handleRecordedMovie(movieURL, false);
}

// A second trim request replaces the editor still open; closing it cancels
// its editing, so that its movie goes on to the library instead of staying
// unseen in the internal folder.
void ScreenCaptureSceneFinishedRecording::openVideoEditor(const QUrl& movieURL)
{
    // Has to come before the member is overwritten below, since the old window is reached through
    // it.
    if (m_videoEditorWindowController)
        m_videoEditorWindowController->close();
    // Made with an empty callback because the real one holds a pointer to the editor, which exists
    // only after make() returns.
    VideoEditorWindowController* editor = VideoEditorWindowController::make(
        movieURL, VideoEditorOptions{.deleteInitialFileAfterTrimming = false, .renameTrimmedFileToInitialFileName = true},
        {});
    m_videoEditorWindowController = editor;
    // The URL is captured by value, as the reference is gone by the time the editor answers. The
    // window is held weakly, so a result that comes after its destruction skips the close.
    editor->setResultCallback([this, window = QPointer(editor), movieURL](const VideoEditorResult& result) {
        if (window)
            window->close();
        // Starts as the untrimmed recording: when the editor reports a failure, its error is shown
        // and the recording itself goes on down the road.
        QUrl editedURL = movieURL;
        if (result.isFailure())
            m_alertsPresenter->showError(result.error().localizedDescription());
        else
            editedURL = result.value().videoFileURL;
        handleRecordedMovie(editedURL, true);
    });
    m_analyticsService->track(ActionType::trimScreencast,
                              {{ActionProperty::actionTrigger, AnalyticsNames::shortcutTrigger()}});
    editor->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

void ScreenCaptureSceneFinishedRecording::handleRecordedMovie(const QUrl& movieURL, bool fromVideoEditor)
{
    assertMainThread("ScreenCaptureSceneFinishedRecording::handleRecordedMovie");
    // The format is asked for when the movie arrives, not when the editor opened. It comes before
    // the question about the editor, so a trimmed movie is converted too.
    if (m_inputSettings->videoFormat() == VideoFormat::gif) {
        m_gifConverterFlowService->convertVideoToGIF(movieURL, GIFConversionMode::recordingToGIF,
                                                     m_scene.framesManager().captureFrame(), m_inputSettings->gifFPS(),
                                                     m_inputSettings->gifDownscale());
        return;
    }
    if (fromVideoEditor) {
        m_screencapturesManager->handleRecordedScreencast(movieURL);
        return;
    }
    moveIntoLibraryAndRunActions(movieURL);
}

void ScreenCaptureSceneFinishedRecording::moveIntoLibraryAndRunActions(const QUrl& movieURL)
{
    const ScreenCaptureStoreService::FileResult moved = m_store->moveIntoLibrary(movieURL);
    if (!moved) {
        // Must return after the alert: value() below is there only when the move succeeded.
        showMovieNotMoved(movieURL, moved.error());
        return;
    }
    runAfterRecordingActions(moved.value());
}

void ScreenCaptureSceneFinishedRecording::runAfterRecordingActions(const QUrl& movieInLibrary)
{
    const ScreencastActionsManager actionsManager;
    // The full list of actions is offered and the manager gives back those enabled; they are
    // started in the order it returns them.
    const QList<ScreencastAction> enabled = actionsManager.enabledActions(
        QList<ScreencastAction>(allScreencastActions.begin(), allScreencastActions.end()));
    for (ScreencastAction action : enabled)
        m_screencastActionsExecutor->execute(action, movieInLibrary);
}

void ScreenCaptureSceneFinishedRecording::showMovieNotMoved(const QUrl& movieURL, const FileSystemError& error)
{
    m_logService->error(error);
    m_alertsPresenter->showError(QStringLiteral("Can't process recorded movie. System error = ")
                                 + error.localizedDescription() + QStringLiteral("\n\n")
                                 + Strings::text(QStringLiteral("recording_kept_for_next_start")).arg(movieURL.toLocalFile()));
}

void ScreenCaptureSceneFinishedRecording::showRecordingError(const RecordingError& error)
{
    QString message;
    if (error.origin == RecordingErrorOrigin::recorder) {
        m_logService->error(error, {{QStringLiteral("code"), error.code}});
        message = recordingErrorDescription(error);
        // Needs both a file still on the disk and the full-disk code; with any other recorder
        // error the alert ends after the description.
        if (const std::optional<QString> kept = keptMoviePath(); kept && error.code == RecordingErrorCode::diskFull)
            message += QStringLiteral("\n\n") + Strings::text(QStringLiteral("recording_stopped_disk_full")).arg(*kept);
    } else {
        m_logService->error(error);
        // A description "Failed" with code 5 reads "Failed. Error code: 5".
        message = QStringLiteral("%1. Error code: %2").arg(error.localizedDescription()).arg(error.code);
    }
    m_alertsPresenter->showError(message);
}

std::optional<QUrl> ScreenCaptureSceneFinishedRecording::movieOfALostInput(const RecordingError& error) const
{
    // The path is empty until recordingWillWrite has been called. A file under the movie's own
    // name counts as finished; one still unfinished lies under UnfinishedMovie::pathOf and is not
    // looked for here.
    if (error.lostInput == RecordingInput::none || m_recordedMoviePath.isEmpty()
        || !QFileInfo::exists(m_recordedMoviePath))
        return std::nullopt;
    return QUrl::fromLocalFile(m_recordedMoviePath);
}

std::optional<QString> ScreenCaptureSceneFinishedRecording::keptMoviePath() const
{
    if (m_recordedMoviePath.isEmpty())
        return std::nullopt;
    // The finished movie is asked for first, so it wins when both files exist.
    for (const QString& path : {m_recordedMoviePath, UnfinishedMovie::pathOf(m_recordedMoviePath)}) {
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace orvel
