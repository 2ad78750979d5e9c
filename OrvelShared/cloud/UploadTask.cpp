#include "OrvelShared/cloud/UploadTask.h"

#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include "Platform/network/FilePut.h"
#include "Platform/network/LoopbackHost.h"

#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <vector>

namespace orvel {

namespace {

// A PUT that moves no byte for this long fails.
constexpr std::chrono::seconds transferTimeout{60};

bool isPlainHeaderName(const QString& name)
{
    return std::all_of(name.begin(), name.end(), [](QChar character) {
        return character.unicode() >= 0x20 && character.unicode() < 0x7F && character != QLatin1Char('"')
            && character != QLatin1Char('\\');
    });
}

// Letters lose their accents; what has no ASCII form becomes "_".
QByteArray asciiFallback(const QString& name)
{
    QByteArray fallback;
    for (const QChar character : name.normalized(QString::NormalizationForm_KD)) {
        const char16_t code = character.unicode();
        if (code < 0x20 || code == 0x7F || character.category() == QChar::Mark_NonSpacing)
            continue;
        if (code == u'"' || code == u'\\')
            fallback += '\\';
        fallback += code < 0x80 ? char(code) : '_';
    }
    return fallback;
}

Result<HTTPResponse, CloudError> putOutcome(const FilePutOutcome& outcome, bool cancelledByUs)
{
    using Outcome = Result<HTTPResponse, CloudError>;
    if (cancelledByUs)
        return Outcome::failure(HTTPError::cancelledTask());
    switch (outcome.ending) {
    case FilePutOutcome::Ending::answered:
        return statusOutcome(outcome.status, outcome.body);
    case FilePutOutcome::Ending::stopped:
        return Outcome::failure(HTTPError::cancelledTask());
    case FilePutOutcome::Ending::failed:
        break;
    }
    return Outcome::failure(URLError{-1, outcome.errorMessage});
}

// A PUT stopped before a byte of it was sent.
FilePutOutcome stoppedUnsent()
{
    FilePutOutcome outcome;
    outcome.ending = FilePutOutcome::Ending::stopped;
    return outcome;
}

// What of a PUT's progress goes to the main thread: a thousandth more than
// the last report, at most once a frame, so that many uploads at once cost
// the main thread a few reports a frame whatever the link's speed. The whole
// file is the service's answer alone: bytes its machine acknowledged may
// still wait there unread, so until the answer the figure stays short of it.
class ProgressPacer {
public:
    static constexpr std::chrono::milliseconds frame{16};
    static constexpr qint64 mostBeforeTheAnswer = 999;

    std::optional<double> next(qint64 delivered, qint64 total, std::chrono::steady_clock::time_point now)
    {
        if (total <= 0)
            return std::nullopt;
        const int thousandths = int(std::clamp(delivered * 1000 / total, qint64(0), mostBeforeTheAnswer));
        if (thousandths <= m_reported || now - m_reportedAt < frame)
            return std::nullopt;
        m_reported = thousandths;
        m_reportedAt = now;
        return thousandths / 1000.0;
    }

private:
    int m_reported = -1;
    std::chrono::steady_clock::time_point m_reportedAt;
};

} // namespace

// The PUT of one file, sent on a thread of its own. The thread is made with
// the upload, off the main thread, and waits for the signed address there;
// a cancel stops the transfer at once and resets its connection.
class UploadTask::PutRequest final : public CancellableRequest {
public:
    void cancel() override { m_stopper->stop(); }
    bool isCancelled() const { return m_stopper->isStopped(); }

    // Gives the waiting thread its request, which a cancel then stops, or
    // with none lets it end; only the first call counts.
    void release(std::optional<FilePutRequest> request)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_released)
                return;
            m_released = true;
            m_request = std::move(request);
            if (m_request)
                m_request->stopper = m_stopper;
        }
        m_condition.notify_all();
    }

    // On the thread: its request, once released.
    std::optional<FilePutRequest> waitForRequest()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_released; });
        return std::move(m_request);
    }

    // On the thread, once it sends nothing more and the service is done with
    // what it sent: runs the work waiting for that.
    void markEnded()
    {
        std::vector<std::function<void()>> waiting;
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
            waiting.swap(m_whenEnded);
        }
        for (const std::function<void()>& work : waiting)
            work();
    }

    // Runs the work once the PUT has ended, at once when it has; on the
    // thread that ends it.
    void whenEnded(std::function<void()> work)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_ended) {
                m_whenEnded.push_back(std::move(work));
                return;
            }
        }
        work();
    }

private:
    const std::shared_ptr<FilePutStopper> m_stopper = std::make_shared<FilePutStopper>();
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_released = false;
    std::optional<FilePutRequest> m_request;
    bool m_ended = false;
    std::vector<std::function<void()>> m_whenEnded;
};

UploadTask::~UploadTask()
{
    if (m_put)
        m_put->release(std::nullopt);
    // A task that goes without reporting has nothing left in flight.
    if (m_withdrawals && !m_finalReportClaimed)
        m_withdrawals->workInFlight()->leave();
}

void UploadTask::setWithdrawals(std::shared_ptr<Withdrawals> withdrawals)
{
    withdrawals->workInFlight()->enter();
    const std::lock_guard lock(m_mutex);
    m_withdrawals = std::move(withdrawals);
}

bool UploadTask::claimFinalReport(bool withdraw)
{
    if (m_finalReportClaimed.exchange(true))
        return false;
    if (withdraw)
        withdrawUploads();
    std::shared_ptr<Withdrawals> withdrawals;
    {
        const std::lock_guard lock(m_mutex);
        withdrawals = m_withdrawals;
    }
    if (withdrawals)
        withdrawals->workInFlight()->leave();
    return true;
}

void UploadTask::setDelegate(std::weak_ptr<UploadTaskDelegate> delegate)
{
    const std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<UploadTaskDelegate> UploadTask::delegate() const
{
    const std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

qint64 UploadTask::milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

QByteArray UploadTask::contentDisposition(const QString& fileName)
{
    if (isPlainHeaderName(fileName))
        return "inline; filename=\"" + fileName.toLatin1() + '"';
    return "inline; filename=\"" + asciiFallback(fileName) + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

bool UploadTask::isSafeUploadAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

void UploadTask::main()
{
    if (const auto listener = delegate())
        listener->uploadTaskDidStart(*this);
}

void UploadTask::cancelled()
{
    bool uploadStarted;
    RequestHandle request;
    bool putRuns;
    quint64 file;
    {
        const std::lock_guard lock(m_mutex);
        uploadStarted = m_uploadStarted;
        request = m_request;
        putRuns = m_fileRunning && m_requestStep == Step::put;
        file = m_file;
    }
    if (uploadStarted) {
        cancelRequest(request, putRuns, file);
        return;
    }
    // Nothing is running yet: the task ends here. A queued task is finished
    // by its queue when its turn comes.
    if (isExecuting())
        finish();
    if (claimFinalReport(false)) {
        if (const auto listener = delegate())
            listener->uploadTaskDidCancel(*this);
    }
}

bool UploadTask::uploadFile(const UploadTaskComponents& components, ProgressHandler progressHandler, Completion completion)
{
    std::shared_ptr<PutRequest> put;
    std::shared_future<void> ready;
    quint64 file;
    std::shared_ptr<RemoteNameTraffic::Use> use;
    {
        const std::lock_guard lock(m_mutex);
        if (isCancelled())
            return false;
        m_uploadStarted = true;
        m_request = {};
        m_requestStep = Step::admission;
        m_components = components;
        m_progressHandler = std::move(progressHandler);
        m_completion = std::move(completion);
        m_startTime = std::chrono::steady_clock::now();
        if (m_account.isEmpty())
            m_account = m_apiService->account().value_or(QString());
        if (m_put)
            m_put->release(std::nullopt);
        m_put = std::make_shared<PutRequest>();
        put = m_put;
        ready = m_sendFilesAfter;
        file = ++m_file;
        m_fileRunning = true;
        const std::shared_ptr<RemoteNameTraffic> traffic = m_withdrawals ? m_withdrawals->traffic() : std::make_shared<RemoteNameTraffic>();
        m_use = use = traffic->use(components.remoteName());
    }
    startPutThread(put, std::move(ready), file);
    // A delete of the same name under way would take back the file this
    // upload stores: the start waits for its answer. A cancel meanwhile ends
    // the file as a cancelled start would.
    use->admit(
        [weak = weakAs<UploadTask>(), components, file](bool admitted) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (admitted)
                self->sendStartRequest(components, file);
            else
                self->endFile({HTTPError::cancelledTask(), true, false}, file);
        },
        [this] {
            if (const auto listener = delegate())
                listener->uploadTaskWaitsForDelete(*this);
        });
    keepRunningRequest(RequestHandle(use), file, Step::admission);
    return true;
}

void UploadTask::sendStartRequest(const UploadTaskComponents& components, quint64 file)
{
    keepRunningRequest(m_apiService->post<StartUploadResponse>(
                           StartUploadRequest{components.contentType, components.fileSize, components.remoteName()},
                           Endpoint::start(),
                           [weak = weakAs<UploadTask>(), file](const Result<StartUploadResponse, CloudError>& response) {
                               if (const auto self = weak.lock())
                                   self->handleStartUploadResponse(response, file);
                           }),
                       file, Step::start);
}

void UploadTask::sendFilesAfter(std::shared_future<void> ready)
{
    const std::lock_guard lock(m_mutex);
    m_sendFilesAfter = std::move(ready);
}

void UploadTask::setSharedUploadCheck(SharedUploadCheck isHeldElsewhere)
{
    const std::lock_guard lock(m_mutex);
    m_isHeldElsewhere = std::move(isHeldElsewhere);
}

void UploadTask::keepRunningRequest(RequestHandle request, quint64 file, Step step)
{
    {
        const std::lock_guard lock(m_mutex);
        // The answer came first and ended the file: the request is done, and
        // a later file's request may be the running one.
        if (file != m_file || !m_fileRunning)
            return;
        // The answer came first and the next step runs: that step's request
        // is the one a cancel must reach.
        if (step < m_requestStep)
            return;
        m_request = request;
        m_requestStep = step;
    }
    // A cancel that came while the request was being made finds it here,
    // and a PUT's only here when it came as the PUT began.
    if (isCancelled())
        cancelRequest(request, step == Step::put, file);
}

void UploadTask::cancelRequest(const RequestHandle& request, bool isPut, quint64 file)
{
    // A running request ends with the cancellation, and so does the file.
    request.cancel();
    // A PUT whose whole body has left runs on to the service's answer
    // instead: the file ends now, and its withdrawal waits for that answer.
    // Off this thread, which may be the main one: the end reads files to
    // spare another capture's upload.
    if (isPut) {
        QThreadPool::globalInstance()->start([weak = weakAs<UploadTask>(), file] {
            if (const auto self = weak.lock())
                self->endFile({HTTPError::cancelledTask(), true, false}, file);
        });
    }
}

void UploadTask::handleStartUploadResponse(const Result<StartUploadResponse, CloudError>& response, quint64 file)
{
    if (response.isFailure()) {
        endFile({response.error(), isCancelledTask(response.error()), false}, file);
        return;
    }
    {
        // The service knows the upload from now on: one that does not end
        // well is taken back.
        const std::lock_guard lock(m_mutex);
        m_answeredStarts.append(m_components.remoteName());
    }
    const std::optional<QUrl> signedPut = response.value().uploadUrl();
    if (!signedPut || !isSafeUploadAddress(*signedPut)) {
        endFile({UploadTaskError{UploadTaskError::Kind::unsafeUploadAddress, response.value().signedPut}, false, false}, file);
        return;
    }
    sendFile(*signedPut, file);
}

void UploadTask::sendFile(const QUrl& signedPut, quint64 file)
{
    const QString path = m_components.localURL.toLocalFile();
    if (!QFileInfo(path).isReadable()) {
        endFile({UploadTaskError{UploadTaskError::Kind::unreadableFile, m_components.originalName()}, false, false}, file);
        return;
    }
    FilePutRequest request{signedPut,
                           {{"Content-Type", m_components.contentType.toUtf8()},
                            {"Content-Disposition", contentDisposition(m_components.originalName())}},
                           path,
                           transferTimeout};
    std::shared_ptr<PutRequest> put;
    {
        const std::lock_guard lock(m_mutex);
        put = m_put;
    }
    put->release(std::move(request));
    keepRunningRequest(RequestHandle(put), file, Step::put);
}

// Made on the thread that starts the upload, so the main thread never waits
// for a thread to be made; the thread goes on with the upload's next step.
void UploadTask::startPutThread(const std::shared_ptr<PutRequest>& put, std::shared_future<void> ready, quint64 file)
{
    std::thread([put, ready = std::move(ready), file, weak = weakAs<UploadTask>()] {
        const std::optional<FilePutRequest> request = put->waitForRequest();
        if (!request)
            return put->markEnded();
        // Nothing was sent yet: a cancel ends the wait, which may be for a
        // main thread that waits on the cancelled uploads itself.
        if (ready.valid()) {
            while (ready.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready && !put->isCancelled()) {
            }
        }
        ProgressPacer pacer;
        const FilePutOutcome outcome = put->isCancelled() ? stoppedUnsent() : putFile(*request, [&pacer, weak](qint64 delivered, qint64 total) {
            // Told from this thread: the listeners take progress on any
            // thread, and the main thread stays free of parallel uploads.
            if (const std::optional<double> progress = pacer.next(delivered, total, std::chrono::steady_clock::now())) {
                if (const auto self = weak.lock())
                    self->reportProgress(*progress);
            }
        });
        const Result<HTTPResponse, CloudError> result = putOutcome(outcome, put->isCancelled());
        put->markEnded();
        if (const auto self = weak.lock()) {
            // The service took the whole file.
            if (result.isSuccess())
                self->reportProgress(1.0);
            self->handlePutOutcome(result, file);
        }
    }).detach();
}

void UploadTask::reportProgress(double progress)
{
    ProgressHandler handler;
    {
        const std::lock_guard lock(m_mutex);
        handler = m_progressHandler;
    }
    if (handler)
        handler(progress);
}

void UploadTask::handlePutOutcome(const Result<HTTPResponse, CloudError>& outcome, quint64 file)
{
    if (outcome.isFailure()) {
        // A cancel the user asked for is no error.
        const bool cancelled = isCancelledTask(outcome.error());
        if (!cancelled)
            printLine(QStringLiteral("Error multipart upload = ") + logDescription(outcome.error()));
        endFile({outcome.error(), cancelled, false}, file);
        return;
    }
    completeUpload(file);
}

void UploadTask::completeUpload(quint64 file)
{
    keepRunningRequest(m_apiService->post<CompleteUploadResponse>(
                           CompleteUploadRequest{m_components.remoteName()}, Endpoint::complete(),
                           [weak = weakAs<UploadTask>(), file](const Result<CompleteUploadResponse, CloudError>& answer) {
                               const auto self = weak.lock();
                               if (!self)
                                   return;
                               if (answer.isSuccess())
                                   self->endFile({std::nullopt, false, true}, file);
                               else
                                   self->endFile({answer.error(), isCancelledTask(answer.error()), false}, file);
                           }),
                       file, Step::complete);
}

void UploadTask::uploadCompleted()
{
    QString remoteName;
    QString account;
    std::shared_ptr<Withdrawals> withdrawals;
    {
        const std::lock_guard lock(m_mutex);
        remoteName = m_components.remoteName();
        account = m_account;
        withdrawals = m_withdrawals;
    }
    // A withdrawal of the same content that an earlier upload left for a
    // later run would take this one back.
    if (withdrawals)
        withdrawals->uploadCompleted(remoteName, account, m_apiService.get(), m_logService.get());
}

void UploadTask::withdrawUploads()
{
    QStringList remoteNames;
    SharedUploadCheck isHeldElsewhere;
    std::shared_ptr<Withdrawals> withdrawals;
    QString account;
    std::shared_ptr<PutRequest> put;
    QString putName;
    {
        const std::lock_guard lock(m_mutex);
        remoteNames = std::exchange(m_answeredStarts, {});
        isHeldElsewhere = m_isHeldElsewhere;
        withdrawals = m_withdrawals ? m_withdrawals : std::make_shared<Withdrawals>();
        account = m_account;
        put = m_put;
        putName = m_components.remoteName();
    }
    if (remoteNames.isEmpty())
        return;
    // The service keeps one file per content: the same content uploaded for
    // another capture is that capture's file, whose link is out. Asked as
    // each delete goes, which may be long after this decision.
    const Withdrawals::Linked linked = isHeldElsewhere;
    // The task has reported and left its queue by the time the answer comes:
    // the answer keeps it for its listener.
    const Withdrawals::Failed failed = [self = std::static_pointer_cast<UploadTask>(shared_from_this()),
                                        listener = std::weak_ptr(delegate())](const QString& remoteName, const CloudError& error) {
        if (const auto heard = listener.lock())
            heard->uploadTaskDidNotWithdraw(*self, remoteName, error);
    };
    // The earlier files' PUTs have ended; the current file's may still run,
    // and the service may store the file after any answer that comes first.
    const bool putMayRun = put && remoteNames.removeAll(putName) > 0;
    withdrawals->withdraw(remoteNames, account, m_apiService.get(), m_logService.get(), failed, {}, linked);
    if (putMayRun)
        withdrawals->withdraw({putName}, account, m_apiService.get(), m_logService.get(), failed,
                              [put](std::function<void()> send) { put->whenEnded(std::move(send)); }, linked);
}

void UploadTask::endFile(UploadTaskResult result, quint64 file)
{
    Completion completion;
    qint64 duration;
    std::shared_ptr<RemoteNameTraffic::Use> use;
    {
        const std::lock_guard lock(m_mutex);
        if (file != m_file || !m_fileRunning)
            return;
        // A file that ended before its PUT lets the waiting thread go.
        if (m_put)
            m_put->release(std::nullopt);
        m_fileRunning = false;
        use = std::exchange(m_use, {});
        completion = std::exchange(m_completion, {});
        m_progressHandler = {};
        duration = milliseconds(std::chrono::steady_clock::now() - m_startTime);
    }
    // Before the withdrawal the completion may decide, which would wait for it.
    if (use)
        use->end(result.isCompleted);
    if (result.isCompleted)
        uploadCompleted();
    if (completion)
        completion(result, duration);
}

} // namespace orvel
