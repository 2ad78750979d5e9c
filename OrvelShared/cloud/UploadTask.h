#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/NetworkTask.h"
#include "OrvelShared/cloud/RequestHandle.h"
#include "OrvelShared/cloud/UploadModels.h"
#include "OrvelShared/cloud/UploadTaskComponents.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class UploadTask;

// Hears how an upload goes. Held weakly; called from the queue's worker
// thread (start), the thread that sends a file (progress) and the main thread
// (the rest), or the thread that cancels.
class UploadTaskDelegate {
public:
    virtual ~UploadTaskDelegate() = default;
    virtual void uploadTaskDidStart(UploadTask& task) = 0;
    virtual void uploadTaskDidUpdateProgress(UploadTask& task, double progress) = 0;
    virtual void uploadTaskDidFinish(UploadTask& task, qint64 fileSize, qint64 durationMilliseconds) = 0;
    virtual void uploadTaskDidFail(UploadTask& task, qint64 fileSize, const CloudError& error, qint64 durationMilliseconds) = 0;
    virtual void uploadTaskDidCancel(UploadTask& task) = 0;
};

// How the upload of one file ended.
struct UploadTaskResult {
    std::optional<CloudError> error;
    bool isCancelled = false;
    // The file was sent and the service confirmed the upload.
    bool isCompleted = false;
};

// The upload of files to the cloud service: for each file, "upload/start",
// one PUT of the file to the signed address and "upload/complete". A file
// counts as uploaded only once the PUT was answered 2xx and the complete
// call succeeded. Subclasses choose the files in main().
class UploadTask : public NetworkTask {
public:
    using ProgressHandler = std::function<void(double)>;
    using Completion = std::function<void(const UploadTaskResult&, qint64 durationMilliseconds)>;

    ~UploadTask() override;

    void setDelegate(std::weak_ptr<UploadTaskDelegate> delegate);
    std::shared_ptr<UploadTaskDelegate> delegate() const;

    // The bytes this task uploads; weights its progress among others.
    virtual qint64 fileSize() const { return 0; }

    // Whole milliseconds, truncated.
    static qint64 milliseconds(std::chrono::steady_clock::duration elapsed);
    // The PUT's Content-Disposition: the plain form for printable ASCII names
    // without quote or backslash, else an escaped ASCII fallback with the
    // UTF-8 name percent-encoded beside it, so no name can break the header.
    static QByteArray contentDisposition(const QString& fileName);
    // https anywhere; http only to this machine.
    static bool isSafeUploadAddress(const QUrl& url);

protected:
    // Reports the start; subclasses call it first.
    void main() override;
    void cancelled() override;

    // Starts the upload of one file; the progress handler runs on the thread
    // that sends the file, the completion once on the main thread. Returns
    // false, and calls nothing, when the task is cancelled.
    bool uploadFile(const UploadTaskComponents& components, ProgressHandler progressHandler, Completion completion);

    // True for the first caller only: the task reports one outcome.
    bool claimFinalReport() { return !m_finalReportClaimed.exchange(true); }

private:
    class PutRequest;

    // All on the main thread.
    void handleStartUploadResponse(const Result<StartUploadResponse, CloudError>& response);
    void sendFile(const QUrl& signedPut);
    void reportProgress(double progress);
    void handlePutOutcome(const Result<HTTPResponse, CloudError>& outcome);
    void completeUpload();
    void endFile(UploadTaskResult result);
    void keepRunningRequest(RequestHandle request);
    static void startPutThread(const std::shared_ptr<PutRequest>& put, const std::weak_ptr<UploadTask>& weak);

    mutable std::mutex m_mutex;
    std::weak_ptr<UploadTaskDelegate> m_delegate;
    RequestHandle m_request;
    // The current file's PUT, waiting on its thread until the file is sent or ends.
    std::shared_ptr<PutRequest> m_put;
    bool m_uploadStarted = false;
    UploadTaskComponents m_components;
    ProgressHandler m_progressHandler;
    Completion m_completion;
    std::chrono::steady_clock::time_point m_startTime;
    std::atomic<bool> m_finalReportClaimed = false;
};

} // namespace orvel
