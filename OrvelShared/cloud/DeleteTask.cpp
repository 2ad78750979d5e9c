/*
 * Sends delete requests for uploaded files and tells a weakly held delegate how they went. main()
 * reports the start, then deleteFile() sends one name, through the traffic when one is set, and
 * its completion brings the result, which a watch may settle first. The single-file task ends in
 * that completion, while the multiple-file task waits for each answer in turn and reports once.
 * The make() functions take the names from share URLs and give null when one is missing.
 */
#include "OrvelShared/cloud/DeleteTask.h"

#include <future>
#include <limits>

namespace orvel {

void DeleteTask::setDelegate(std::weak_ptr<DeleteTaskDelegate> delegate)
{
    const std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

// The returned pointer keeps the listener alive during a call, and the lock is released before it,
// so the listener may call setDelegate() itself. Null when the listener is unset or gone.
std::shared_ptr<DeleteTaskDelegate> DeleteTask::delegate() const
{
    const std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void DeleteTask::main()
{
    if (const auto listener = delegate())
        listener->deleteTaskDidStart(*this);
}

RequestHandle requestUploadDelete(APIService& apiService, const QString& remoteName,
                                  std::function<void(Result<DeleteUploadResponse, CloudError>)> completion)
{
    return apiService.post<DeleteUploadResponse>(DeleteUploadRequest{remoteName}, Endpoint::delete_(), std::move(completion));
}

void DeleteTask::setTraffic(std::shared_ptr<RemoteNameTraffic> traffic, std::shared_ptr<UnansweredDeleteWatch> unansweredDeletes)
{
    const std::lock_guard lock(m_mutex);
    m_traffic = std::move(traffic);
    m_unansweredDeletes = std::move(unansweredDeletes);
}

void DeleteTask::deleteFile(const DeleteTaskComponents& components,
                            std::function<void(Result<DeleteUploadResponse, CloudError>)> completion)
{
    std::shared_ptr<RemoteNameTraffic> traffic;
    std::shared_ptr<UnansweredDeleteWatch> watch;
    {
        // The lock covers only the copying: a signed-out request can complete inside this call,
        // and its completion takes the mutex again through delegate().
        const std::lock_guard lock(m_mutex);
        traffic = m_traffic;
        watch = m_unansweredDeletes;
    }
    // Without traffic the answer goes straight to the completion, even when a watch is set.
    if (!traffic)
        return void(requestUploadDelete(*m_apiService, components.remoteName, std::move(completion)));
    // Decided as late as can be: no completed upload drops it.
    traffic->sendDelete(
        components.remoteName, std::numeric_limits<RemoteNameTraffic::Decision>::max(),
        [apiService = m_apiService.get(), log = m_logService.get(), remoteName = components.remoteName, completion,
         watch](RemoteNameTraffic::UnderWay underWay) {
            requestUploadDelete(*apiService, remoteName,
                                [completion, underWay, watch, log, address = UnansweredDeleteWatch::addressOf(remoteName)](
                                    Result<DeleteUploadResponse, CloudError> result) mutable {
                                    if (!watch) {
                                        underWay.reset();
                                        return completion(std::move(result));
                                    }
                                    // Unanswered, its outcome is what the watch finds out: until then the
                                    // link may die at any moment, and an upload of the name waits. The
                                    // name is let go first: an upload may go before the task hears of it.
                                    const std::optional<CloudError> error =
                                        result.isFailure() ? std::optional(result.error()) : std::nullopt;
                                    // When carriedOut is true, a failure such as a time-out
                                    // becomes an empty success; otherwise the first result is
                                    // passed on as it came. A success goes through settle() too,
                                    // with no error.
                                    watch->settle(
                                        address, error, std::move(underWay),
                                        [completion, result](bool carriedOut) {
                                            completion(carriedOut ? Result<DeleteUploadResponse, CloudError>::success({}) : result);
                                        },
                                        log);
                                });
        },
        [] {});
}

void DeleteSingleFileTask::main()
{
    DeleteTask::main();
    // main() does not wait for the answer, so the completion holds the task weakly; if the task is
    // gone by then, the answer is dropped and no listener hears of it.
    const std::weak_ptr<DeleteSingleFileTask> weak = weakAs<DeleteSingleFileTask>();
    deleteFile(m_components, [weak](Result<DeleteUploadResponse, CloudError> result) {
        if (const auto self = weak.lock())
            self->handleDeleteResult(result);
    });
}

void DeleteSingleFileTask::handleDeleteResult(const Result<DeleteUploadResponse, CloudError>& result)
{
    // Finished first, so that on success and failure alike the listener hears from a task that has
    // already ended.
    finish();
    const auto listener = delegate();
    if (result.isFailure()) {
        if (listener)
            listener->deleteTaskDidFail(*this, result.error());
        return;
    }
    m_logService->debug(QStringLiteral("Delete task result = success"));
    if (listener)
        listener->deleteTaskDidFinish(*this);
}

std::shared_ptr<DeleteSingleCaptureTask> DeleteSingleCaptureTask::make(std::shared_ptr<const ScreenCapture> screenCapture,
                                                                       const ShareURLHelperService& shareURLHelper)
{
    const std::optional<QUrl> shareURL = shareURLHelper.generateShareURL(*screenCapture);
    if (!shareURL)
        return nullptr;
    // The remote name is the last part of the URL's path: a path ending in /shot.png gives
    // shot.png. The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<DeleteSingleCaptureTask>(new DeleteSingleCaptureTask(std::move(screenCapture), {shareURL->fileName()}));
}

void DeleteMultipleFilesTask::main()
{
    DeleteTask::main();
    bool anyFailed = false;
    std::optional<CloudError> unanswered;
    for (const DeleteTaskComponents& components : m_componentsArray) {
        std::promise<Result<DeleteUploadResponse, CloudError>> answer;
        // Capturing answer by reference relies on get() below blocking until the completion has
        // set the value. A completion that never came would hold this thread for good, and one
        // that had to run on this thread later could not.
        deleteFile(components, [&answer](Result<DeleteUploadResponse, CloudError> result) { answer.set_value(std::move(result)); });
        const Result<DeleteUploadResponse, CloudError> result = answer.get_future().get();
        m_logService->debug(QStringLiteral("Delete task result = ")
                            + (result.isSuccess() ? QStringLiteral("success") : logDescription(result.error())));
        anyFailed = anyFailed || result.isFailure();
        // Only the first unanswered error is kept. If file 1 is refused with an answer and file 2
        // goes unanswered, the listener hears file 2's error; if only file 1 fails, it hears
        // failedDeleteOperation.
        if (result.isFailure() && !unanswered && !UnansweredDeleteWatch::answered(result.error()))
            unanswered = result.error();
    }
    finish();
    const auto listener = delegate();
    if (!listener)
        return;
    // A file the service did not answer for may still be there: that is what the listener hears.
    if (anyFailed)
        listener->deleteTaskDidFail(*this, unanswered.value_or(ShareServiceError::failedDeleteOperation));
    else
        listener->deleteTaskDidFinish(*this);
}

std::shared_ptr<DeleteScreencastTask> DeleteScreencastTask::make(const Screencast& screencast, const ShareURLHelperService& shareURLHelper)
{
    QList<DeleteTaskComponents> components;
    // All three URLs are made before the loop starts, in the order the files are deleted. One
    // missing gives no task at all, so a recording is not deleted in part for want of a name.
    for (const std::optional<QUrl>& url : {shareURLHelper.generateShareURL(screencast), shareURLHelper.generateThumbnailShareURL(screencast),
                                           shareURLHelper.generateHTMLShareURL(screencast)}) {
        if (!url)
            return nullptr;
        components.append({url->fileName()});
    }
    return std::shared_ptr<DeleteScreencastTask>(new DeleteScreencastTask(screencast, std::move(components)));
}

} // namespace orvel
