/*
 * Sends a recording's page, preview and movie in turn from one worker thread and tells the
 * delegate one outcome. The run collects addresses and sizes, then starts each upload and blocks
 * on a promise until its completion, while the progress callback folds the file's progress into a
 * weighted sum. What stops the loop is kept in m_taskCancelled or m_uploadError, of which at most
 * one is set, and the final report reads them.
 */
#include "OrvelShared/cloud/UploadScreencastTask.h"

#include <future>

namespace orvel {

// Reads the three sizes before a task exists, so that a task has them all; the first one missing
// decides the error. They stay fixed from here on, as the weights of the progress and as the
// reported size, even if a file changes later.
Result<std::shared_ptr<UploadScreencastTask>, UploadScreencastTaskError> UploadScreencastTask::make(
    Screencast screencast, QUrl screencastPublicURL, QUrl htmlLocalURL, QUrl htmlPublicURL, const LocalFilesService& fileService)
{
    using Made = Result<std::shared_ptr<UploadScreencastTask>, UploadScreencastTaskError>;
    const std::optional<qint64> screencastFileSize = screencast.fileSize();
    if (!screencastFileSize)
        return Made::failure(UploadScreencastTaskError::screencastFileSizeUnknown);
    const std::optional<qint64> thumbnailFileSize = screencast.thumbnailFileSize();
    if (!thumbnailFileSize)
        return Made::failure(UploadScreencastTaskError::screencastThumbnailFileSizeUnknown);
    const std::optional<qint64> htmlFileSize = fileService.getFileSize(htmlLocalURL);
    if (!htmlFileSize)
        return Made::failure(UploadScreencastTaskError::screencastHtmlFileSizeUnknown);
    return Made::success(std::shared_ptr<UploadScreencastTask>(
        new UploadScreencastTask(std::move(screencast), std::move(screencastPublicURL), std::move(htmlLocalURL),
                                 std::move(htmlPublicURL), *screencastFileSize, *thumbnailFileSize, *htmlFileSize)));
}

UploadScreencastTask::UploadScreencastTask(Screencast screencast, QUrl screencastPublicURL, QUrl htmlLocalURL, QUrl htmlPublicURL,
                                           qint64 screencastFileSize, qint64 thumbnailFileSize, qint64 htmlFileSize)
    : m_screencast(std::move(screencast)),
      m_screencastPublicURL(std::move(screencastPublicURL)),
      m_htmlLocalURL(std::move(htmlLocalURL)),
      m_htmlPublicURL(std::move(htmlPublicURL)),
      m_screencastFileSize(screencastFileSize),
      m_thumbnailFileSize(thumbnailFileSize),
      m_htmlFileSize(htmlFileSize)
{
}

std::optional<QList<UploadScreencastTask::File>> UploadScreencastTask::makeUploadComponents() const
{
    // The movie's and the preview's addresses are made anew here, and m_screencastPublicURL plays
    // no part in the sending; the page goes to the address the caller gave.
    const std::optional<QUrl> movieURL = m_shareURLHelperService->generateShareURL(m_screencast);
    const std::optional<QUrl> thumbnailURL = m_shareURLHelperService->generateThumbnailShareURL(m_screencast);
    if (!movieURL || !thumbnailURL || !m_screencast.thumbnailFileURL())
        return std::nullopt;
    const ShareResourceType page = ShareResourceType::screencastHTML();
    const ShareResourceType preview = ShareResourceType::screencastThumbnail();
    const ShareResourceType movie = ShareResourceType::screencastVideo();
    return QList<File>{
        {{m_htmlLocalURL, m_htmlPublicURL, page.contentType(), m_htmlFileSize}, page},
        {{*m_screencast.thumbnailFileURL(), *thumbnailURL, preview.contentType(), m_thumbnailFileSize}, preview},
        {{m_screencast.fileURL(), *movieURL, movie.contentType(), m_screencastFileSize}, movie},
    };
}

void UploadScreencastTask::main()
{
    UploadTask::main();
    const auto startTime = std::chrono::steady_clock::now();
    const std::optional<QList<File>> files = makeUploadComponents();
    // No early return: without files the loops below do nothing, and the run still goes on to
    // finish and report this error.
    if (!files)
        m_uploadError = ShareServiceError::shareURLisAbsent;
    // All sizes go in before the first upload, so the first progress is already measured against
    // the whole. The remote names must differ, or one size would replace another.
    for (const File& file : files.value_or(QList<File>()))
        m_fileSizes.insert(file.components.remoteName(), file.components.fileSize);

    const std::weak_ptr<UploadScreencastTask> weak = weakAs<UploadScreencastTask>();
    for (const File& file : files.value_or(QList<File>())) {
        const QString remoteName = file.components.remoteName();
        // A cancel between two files finds no request to stop: the flag tells.
        if (isFinished())
            return;
        if (isCancelled()) {
            m_taskCancelled = true;
            break;
        }
        m_logService->debug(QStringLiteral("Start uploading ") + remoteName);
        std::promise<UploadTaskResult> ended;
        const bool started = uploadFile(file.components,
            [weak, remoteName](double progress) {
                if (const auto self = weak.lock())
                    self->handleProgress(remoteName, progress);
            },
            [&ended](const UploadTaskResult& result, qint64) { ended.set_value(result); });
        // The worker waits here until the completion has filled the promise, which keeps the files
        // in order. For a started upload the completion has to come exactly once: without it this
        // thread never goes on, and a second set_value would throw. An upload that did not start
        // is not waited for.
        const UploadTaskResult result = started ? ended.get_future().get() : UploadTaskResult{std::nullopt, true, false};
        m_logService->debug(QStringLiteral("Finish uploading ") + remoteName);
        if (isFinished()) {
            m_logService->debug(QStringLiteral("Can't continue. IsExecuting = %1, isFinished = true")
                                    .arg(isExecuting() ? QStringLiteral("true") : QStringLiteral("false")));
            return;
        }
        if (shouldStop(result))
            break;
    }
    // Finished before the report, so that progress arriving from now on is dropped by
    // handleProgress().
    finish();
    report(milliseconds(std::chrono::steady_clock::now() - startTime));
}

bool UploadScreencastTask::shouldStop(const UploadTaskResult& result)
{
    // Looked at before the error, so a failure that comes with a cancel is told as a cancel. The
    // task's own flag counts even if this file went up whole.
    if (result.isCancelled || isCancelled()) {
        m_taskCancelled = true;
        m_logService->debug(QStringLiteral("Can't continue. Task has been cancelled"));
        return true;
    }
    // An upload that neither completed nor gave an error still stops the run, as failedUpload.
    if (result.error || !result.isCompleted) {
        m_uploadError = result.error.value_or(ShareServiceError::failedUpload);
        m_logService->debug(QStringLiteral("Can't continue. Error = ") + logDescription(*m_uploadError));
        return true;
    }
    return false;
}

void UploadScreencastTask::report(qint64 durationMilliseconds)
{
    // A page or a preview without its movie would serve a dead video.
    if (!claimFinalReport(m_taskCancelled || m_uploadError))
        return;
    const auto listener = delegate();
    if (!listener)
        return;
    if (m_taskCancelled)
        listener->uploadTaskDidCancel(*this);
    else if (m_uploadError)
        listener->uploadTaskDidFail(*this, fileSize(), *m_uploadError, durationMilliseconds);
    else
        listener->uploadTaskDidFinish(*this, fileSize(), durationMilliseconds);
}

// The files go up one after the other, and a file's progress all comes
// before its completion: one sending thread at a time touches the sums.
void UploadScreencastTask::handleProgress(const QString& remoteName, double progress)
{
    if (isFinished() || !m_fileSizes.contains(remoteName))
        return;
    m_progress.insert(remoteName, progress);
    qint64 total = 0;
    for (const qint64 size : m_fileSizes)
        total += size;
    // Files not begun have no entry and add nothing, yet their sizes are in the total. With sizes
    // 10, 90 and 900, the first two files at 1 and the movie at 0.5, this gives 0.01 + 0.09 + 0.45
    // = 0.55.
    double combined = 0;
    for (auto file = m_progress.cbegin(); file != m_progress.cend(); ++file)
        combined += file.value() * (double(m_fileSizes.value(file.key())) / double(total));
    m_logService->debug(QStringLiteral("Common screencast progress = %1").arg(combined));
    if (const auto listener = delegate())
        listener->uploadTaskDidUpdateProgress(*this, combined);
}

} // namespace orvel
