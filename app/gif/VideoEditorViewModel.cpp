/*
 * Carries an editor session from waiting for the movie to one of its results: trimmed, saved
 * without trimming, cancelled or failed. One timer polls the view until trimming can begin,
 * another passes the export's progress to it. A confirmed range is exported to a new file in the
 * internal folder, after which the options decide whether that file takes the original's name or
 * the original is deleted. The view may be null, so calls to it are checked, and results leave
 * through one callback. The work here belongs to the main thread.
 */
#include "app/gif/VideoEditorViewModel.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace orvel {

QString VideoEditorError::localizedDescription() const
{
    // Kinds with an underlying text show it after a heading or alone. A session that couldn't be
    // set up shows its general message, and the cause kept with it isn't displayed.
    switch (kind) {
    case Kind::errorRenamingTrimmedItem:
        return Strings::text(QStringLiteral("video_editor_error_renamingTrimmedItem")) + QLatin1Char(' ') + underlying;
    case Kind::cantInstantiateExportSession:
        return Strings::text(QStringLiteral("video_editor_error_cantInstantiateExportSession"));
    case Kind::exportFailed:
        return underlying;
    case Kind::exportStatusUnknownError:
        break;
    }
    return Strings::text(QStringLiteral("videoEditor_error_unknown"));
}

VideoEditorViewModel::VideoEditorViewModel(QUrl videoFileURL, VideoEditorOptions options, QObject* parent)
    : QObject(parent), m_videoFileURL(std::move(videoFileURL)), m_options(options)
{
    m_beginTrimmingTimer.setInterval(beginTrimmingInterval);
    connect(&m_beginTrimmingTimer, &QTimer::timeout, this, [this] {
        // The timer repeats, so while the view isn't ready this just waits for the next tick. It
        // is stopped before beginTrimming, which may start it again if it needs to wait longer.
        if (!m_view || !m_view->canBeginTrimming())
            return;
        m_beginTrimmingTimer.stop();
        m_view->beginTrimming();
    });
    m_exportProgressTimer.setInterval(exportProgressInterval);
    connect(&m_exportProgressTimer, &QTimer::timeout, this, [this] {
        if (m_export && m_view)
            m_view->showExportProgress(m_export->progress());
    });
}

VideoEditorViewModel::~VideoEditorViewModel()
{
    // Nobody is left to hear of an export that goes on.
    if (m_export)
        m_export->cancel();
}

void VideoEditorViewModel::startBeginTrimmingTimer()
{
    assertMainThread("VideoEditorViewModel::startBeginTrimmingTimer");
    m_beginTrimmingTimer.start();
}

void VideoEditorViewModel::handleTrimmingConfirmed(MovieTimeRange timeRange)
{
    assertMainThread("VideoEditorViewModel::handleTrimmingConfirmed");
    if (m_videoHasBeenTrimmed)
        exportVideo(timeRange);
    else
        report(VideoEditorResult::success({VideoEditorResultType::savedWithoutTrimming, m_videoFileURL}));
}

void VideoEditorViewModel::exportVideo(MovieTimeRange timeRange)
{
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelInternalDirectory();
    if (folder.isFailure()) {
        report(VideoEditorResult::failure(
            {VideoEditorError::Kind::cantInstantiateExportSession, folder.error().localizedDescription()}));
        return;
    }
    const QString folderPath = folder.value().toLocalFile();
    // This also succeeds when the folder already exists, so no separate check is needed.
    if (!QDir().mkpath(folderPath)) {
        report(VideoEditorResult::failure(
            {VideoEditorError::Kind::cantInstantiateExportSession,
             FileSystemError::fromErrno(errno, QStringLiteral("Can't create \"%1\"").arg(folderPath)).localizedDescription()}));
        return;
    }
    // A fresh UUID gives each export its own name, so repeated trims of one movie don't write over
    // each other.
    const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                             + QStringLiteral("_trimmed.mp4");
    const QUrl outputURL = QUrl::fromLocalFile(QDir(folderPath).filePath(fileName));
    m_isBeingExported = true;
    startExportProgressTimer();
    const QPointer<VideoEditorViewModel> weakSelf(this);
    // Set before the export can end: its completion may come at once.
    m_export = exportMovieRangeAsync(
        m_videoFileURL.toLocalFile(), outputURL.toLocalFile(), timeRange,
        [weakSelf, outputURL](const MovieExportResult& result) {
            // Handling moves to the main thread, where the view and the timers live. The weak
            // pointer covers a session that was closed while its export was still running.
            MainQueue::async([weakSelf, outputURL, result] {
                if (weakSelf)
                    weakSelf->handleExportCompletion(outputURL, result);
            });
        });
}

void VideoEditorViewModel::startExportProgressTimer()
{
    m_exportProgressTimer.start();
}

void VideoEditorViewModel::handleExportCompletion(const QUrl& outputURL, const MovieExportResult& result)
{
    if (result.status == MovieExportStatus::cancelled) {
        // The cancellation was reported when it was asked for.
        resetExportingState();
        return;
    }
    QUrl resultURL = outputURL;
    if (result.status == MovieExportStatus::completed) {
        // Renaming wins when both options are set, and it removes the original itself where that
        // is needed.
        if (m_options.renameTrimmedFileToInitialFileName) {
            const Result<QUrl, VideoEditorError> renamed = renameTrimmedFile(outputURL);
            if (renamed.isFailure()) {
                resetExportingState();
                report(VideoEditorResult::failure(renamed.error()));
                return;
            }
            resultURL = renamed.value();
        } else if (m_options.deleteInitialFileAfterTrimming) {
            QFile original(m_videoFileURL.toLocalFile());
            // The trimmed movie is already complete, so an original that can't be deleted is told
            // to the user but doesn't turn the result into a failure.
            if (!original.remove() && m_view)
                m_view->showError(original.errorString());
        }
    }
    finishExport(result, resultURL);
}

Result<QUrl, VideoEditorError> VideoEditorViewModel::renameTrimmedFile(const QUrl& outputURL)
{
    const QString originalPath = m_videoFileURL.toLocalFile();
    const QString renamedPath = QFileInfo(outputURL.toLocalFile()).dir().filePath(QFileInfo(originalPath).fileName());
    // On POSIX systems this replaces an existing file. With clip.mp4 in the output folder, the
    // trimmed movie takes its place in one step; with it elsewhere, the output folder gains a
    // second clip.mp4.
    if (std::rename(QFile::encodeName(outputURL.toLocalFile()).constData(), QFile::encodeName(renamedPath).constData())
        != 0) {
        return Result<QUrl, VideoEditorError>::failure(
            {VideoEditorError::Kind::errorRenamingTrimmedItem,
             FileSystemError::fromErrno(errno, QStringLiteral("Can't rename the trimmed movie to \"%1\"").arg(renamedPath))
                 .localizedDescription()});
    }
    // Opened from another folder, the original is still there.
    if (QFileInfo(originalPath).absoluteFilePath() != QFileInfo(renamedPath).absoluteFilePath()) {
        QFile original(originalPath);
        if (!original.remove() && m_view)
            m_view->showError(original.errorString());
    }
    return Result<QUrl, VideoEditorError>::success(QUrl::fromLocalFile(renamedPath));
}

void VideoEditorViewModel::finishExport(const MovieExportResult& result, const QUrl& videoURL)
{
    switch (result.status) {
    case MovieExportStatus::completed:
        // Reset before reporting, because the receiver may close the editor in answer; the
        // progress overlay and timer are finished with by then.
        resetExportingState();
        report(VideoEditorResult::success({VideoEditorResultType::trimmed, videoURL}));
        return;
    case MovieExportStatus::failed:
        resetExportingState();
        // An exporter that failed without a message gets the general unknown-error text instead of
        // an empty alert.
        report(VideoEditorResult::failure(
            {result.error.isEmpty() ? VideoEditorError::Kind::exportStatusUnknownError
                                    : VideoEditorError::Kind::exportFailed,
             result.error}));
        return;
    default:
        return;
    }
}

void VideoEditorViewModel::resetExportingState()
{
    m_isBeingExported = false;
    // Also leaves the destructor and cancel with no finished export to cancel.
    m_export.reset();
    if (m_view)
        m_view->hideExportProgress();
    m_exportProgressTimer.stop();
}

void VideoEditorViewModel::cancel()
{
    assertMainThread("VideoEditorViewModel::cancel");
    m_exportProgressTimer.stop();
    // Cancelling the export doesn't wait for it to stop. The result is reported right away, and
    // the completion that follows with a cancelled status just resets the state, so the
    // cancellation isn't reported twice.
    if (m_isBeingExported && m_export)
        m_export->cancel();
    report(VideoEditorResult::success({VideoEditorResultType::cancelled, m_videoFileURL}));
}

void VideoEditorViewModel::report(const VideoEditorResult& result)
{
    if (m_resultCallback)
        m_resultCallback(result);
}

} // namespace orvel
