#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/NetworkTask.h"
#include "OrvelShared/cloud/RequestHandle.h"
#include "OrvelShared/cloud/UploadModels.h"
#include "OrvelShared/cloud/UploadTaskComponents.h"
#include "OrvelShared/cloud/Withdrawals.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class UploadTask;

// Hears how an upload goes. Held weakly; called from the queue's worker
// thread (start), the thread that sends a file (progress), and for the
// outcome the thread where the upload's last step ended (the cloud API's
// network thread or the thread that sent the file) or the thread that
// cancels; never on the main thread for its sake, so listeners hop there
// only for what belongs there.
class UploadTaskDelegate {
public:
    virtual ~UploadTaskDelegate() = default;
    virtual void uploadTaskDidStart(UploadTask& task) = 0;
    virtual void uploadTaskDidUpdateProgress(UploadTask& task, double progress) = 0;
    virtual void uploadTaskDidFinish(UploadTask& task, qint64 fileSize, qint64 durationMilliseconds) = 0;
    virtual void uploadTaskDidFail(UploadTask& task, qint64 fileSize, const CloudError& error, qint64 durationMilliseconds) = 0;
    virtual void uploadTaskDidCancel(UploadTask& task) = 0;
    // After the outcome: the service was asked to take back a file of the
    // task's and did not, so a link to it may still work; a later signed-in
    // start asks again. The thread of the answer.
    virtual void uploadTaskDidNotWithdraw(UploadTask& task, const QString& remoteName, const CloudError& error)
    {
        Q_UNUSED(task) Q_UNUSED(remoteName) Q_UNUSED(error)
    }
    // A file of the task waits for an earlier delete of its name, which the
    // service has not answered yet: it goes once the delete is over, which
    // may take minutes. The thread that started the file.
    virtual void uploadTaskWaitsForDelete(UploadTask& task) { Q_UNUSED(task) }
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
    // The files' bytes wait until this is ready, or abandoned; the requests
    // before them go on meanwhile. Set before the task is queued.
    void sendFilesAfter(std::shared_future<void> ready);
    // What takes back its unfinished uploads; its work in flight counts the
    // task from now until it has reported its end, and each file's upload
    // waits in its traffic while a delete of the file's name is under way.
    // Without it the task's withdrawals go unrecorded.
    void setWithdrawals(std::shared_ptr<Withdrawals> withdrawals);
    // Tells, by its name on the service, whether a file this task uploads is
    // also the file another capture's link leads to: same content, same
    // name. Such a file is never withdrawn. Set before the task is queued;
    // asked as the withdrawal is sent, on a worker thread.
    using SharedUploadCheck = std::function<bool(const QString& remoteName)>;
    void setSharedUploadCheck(SharedUploadCheck isHeldElsewhere);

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
    // that sends the file, the completion once on the thread where the file's
    // last step ended. Returns false, and calls nothing, when the task is
    // cancelled.
    bool uploadFile(const UploadTaskComponents& components, ProgressHandler progressHandler, Completion completion);

    // True for the first caller only: the task reports one outcome. An
    // upload that did not end well is withdrawn first: the service is asked
    // to delete every file whose upload it started for this task, so that
    // nothing is left behind that a link could serve, but no file another
    // capture's link leads to. A file whose PUT still runs is asked for once
    // the PUT ended. The answers are not waited for here; the withdrawals'
    // work in flight counts them.
    bool claimFinalReport(bool withdraw);

private:
    class PutRequest;

    // Each step runs where the one before ended: the start's answer and the
    // complete's on the cloud API's network thread, the PUT's end on the
    // thread that sent the file. A file's steps follow one another, and the
    // next file starts only after its completion, so they never overlap.
    // Once no delete of the file's name is under way.
    void sendStartRequest(const UploadTaskComponents& components, quint64 file);
    void handleStartUploadResponse(const Result<StartUploadResponse, CloudError>& response, quint64 file);
    void sendFile(const QUrl& signedPut, quint64 file);
    void reportProgress(double progress);
    void handlePutOutcome(const Result<HTTPResponse, CloudError>& outcome, quint64 file);
    void completeUpload(quint64 file);
    // The service has the current file: no withdrawal left for later takes it.
    void uploadCompleted();
    // Ends the file, unless it ended already.
    void endFile(UploadTaskResult result, quint64 file);
    // A file's requests, in the order they run: the admission is the wait
    // for a delete of the file's name under way.
    enum class Step { admission, start, put, complete };
    // Keeps the request for a cancel while its file runs. A request whose
    // answer already ended the file is not kept over a later file's, nor one
    // whose answer already started the file's next step over that step's:
    // an answer can come before the request that asked for it is kept.
    void keepRunningRequest(RequestHandle request, quint64 file, Step step);
    // Cancels the file's running request; a PUT's also ends the file.
    void cancelRequest(const RequestHandle& request, bool isPut, quint64 file);
    void startPutThread(const std::shared_ptr<PutRequest>& put, std::shared_future<void> ready, quint64 file);
    void withdrawUploads();

    mutable std::mutex m_mutex;
    std::weak_ptr<UploadTaskDelegate> m_delegate;
    RequestHandle m_request;
    Step m_requestStep = Step::admission;
    // The current file's hold on its name, from its admission to its end.
    std::shared_ptr<RemoteNameTraffic::Use> m_use;
    // The current file's PUT, waiting on its thread until the file is sent or ends.
    std::shared_ptr<PutRequest> m_put;
    std::shared_future<void> m_sendFilesAfter;
    SharedUploadCheck m_isHeldElsewhere;
    std::shared_ptr<Withdrawals> m_withdrawals;
    // Counts the files begun: the current file's number.
    quint64 m_file = 0;
    bool m_fileRunning = false;
    bool m_uploadStarted = false;
    UploadTaskComponents m_components;
    ProgressHandler m_progressHandler;
    Completion m_completion;
    std::chrono::steady_clock::time_point m_startTime;
    // The files whose start the service answered, by their names there.
    QStringList m_answeredStarts;
    // The account the upload goes as (APIService::account()), taken as it starts.
    QString m_account;
    std::atomic<bool> m_finalReportClaimed = false;
};

} // namespace orvel
