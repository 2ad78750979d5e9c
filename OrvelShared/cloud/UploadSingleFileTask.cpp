/*
 * Sends one file through uploadFile() and passes its progress and its end on to the delegate. Both
 * callbacks hold the task weakly, so they do nothing once it is gone. The completion handler, not
 * main(), finishes the task and picks the one outcome to report.
 */
#include "OrvelShared/cloud/UploadSingleFileTask.h"

namespace orvel {

void UploadSingleFileTask::main()
{
    UploadTask::main();
    const std::weak_ptr<UploadSingleFileTask> weak = weakAs<UploadSingleFileTask>();
    uploadFile(m_components,
        [weak](double progress) {
            if (const auto self = weak.lock())
                self->handleProgress(progress);
        },
        [weak](const UploadTaskResult& result, qint64 durationMilliseconds) {
            if (const auto self = weak.lock())
                self->handleUploadFileCompletion(result, durationMilliseconds);
        });
}

void UploadSingleFileTask::handleProgress(double progress)
{
    if (isFinished())
        return;
    if (const auto listener = delegate())
        listener->uploadTaskDidUpdateProgress(*this, progress);
}

void UploadSingleFileTask::handleUploadFileCompletion(const UploadTaskResult& result, qint64 durationMilliseconds)
{
    // Comes first, so that handleProgress() drops whatever progress still arrives once the outcome
    // is being told.
    finish();
    if (!claimFinalReport(!result.isCompleted))
        return;
    const auto listener = delegate();
    if (result.isCancelled) {
        if (listener)
            listener->uploadTaskDidCancel(*this);
    } else if (result.error) {
        if (listener)
            listener->uploadTaskDidFail(*this, m_components.fileSize, *result.error, durationMilliseconds);
    } else if (result.isCompleted) {
        m_logService->debug(QStringLiteral("Uploaded to:") + m_components.uploadURL.toString());
        if (listener)
            listener->uploadTaskDidFinish(*this, m_components.fileSize, durationMilliseconds);
    } else if (listener) {
        // Neither cancelled, failed with an error nor completed: told as failedUpload, so that the
        // listener is not left without an outcome.
        listener->uploadTaskDidFail(*this, m_components.fileSize, ShareServiceError::failedUpload, durationMilliseconds);
    }
}

} // namespace orvel
