#include "OrvelShared/cloud/UploadTask.h"

#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/network/FilePut.h"

#include <QFileInfo>
#include <QHostAddress>

#include <algorithm>
#include <thread>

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

} // namespace

// The PUT of one file, sent on a thread of its own; a cancel stops it at its
// next progress report.
class UploadTask::PutRequest final : public CancellableRequest {
public:
    void cancel() override { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled = false;
};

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
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http")
        && (host.isLoopback() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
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
    {
        const std::lock_guard lock(m_mutex);
        uploadStarted = m_uploadStarted;
        request = m_request;
    }
    // A running request ends with the cancellation, and so does the file.
    if (uploadStarted) {
        request.cancel();
        return;
    }
    // Nothing is running yet: the task ends here. A queued task is finished
    // by its queue when its turn comes.
    if (isExecuting())
        finish();
    if (claimFinalReport()) {
        if (const auto listener = delegate())
            listener->uploadTaskDidCancel(*this);
    }
}

bool UploadTask::uploadFile(const UploadTaskComponents& components, ProgressHandler progressHandler, Completion completion)
{
    {
        const std::lock_guard lock(m_mutex);
        if (isCancelled())
            return false;
        m_uploadStarted = true;
        m_request = {};
        m_components = components;
        m_progressHandler = std::move(progressHandler);
        m_completion = std::move(completion);
        m_startTime = std::chrono::steady_clock::now();
    }
    const std::weak_ptr<UploadTask> weak = weakAs<UploadTask>();
    keepRunningRequest(m_apiService->post<StartUploadResponse>(
        StartUploadRequest{components.contentType, components.fileSize, components.remoteName()}, Endpoint::start(),
        [weak](Result<StartUploadResponse, CloudError> response) {
            MainQueue::async([weak, response = std::move(response)] {
                if (const auto self = weak.lock())
                    self->handleStartUploadResponse(response);
            });
        }));
    return true;
}

void UploadTask::keepRunningRequest(RequestHandle request)
{
    {
        const std::lock_guard lock(m_mutex);
        m_request = request;
    }
    // A cancel that came while the request was being made finds it here.
    if (isCancelled())
        request.cancel();
}

void UploadTask::handleStartUploadResponse(const Result<StartUploadResponse, CloudError>& response)
{
    if (response.isFailure()) {
        endFile({response.error(), isCancelledTask(response.error()), false});
        return;
    }
    const std::optional<QUrl> signedPut = response.value().uploadUrl();
    if (!signedPut || !isSafeUploadAddress(*signedPut)) {
        endFile({UploadTaskError{UploadTaskError::Kind::unsafeUploadAddress, response.value().signedPut}, false, false});
        return;
    }
    sendFile(*signedPut);
}

void UploadTask::sendFile(const QUrl& signedPut)
{
    const QString path = m_components.localURL.toLocalFile();
    if (!QFileInfo(path).isReadable()) {
        endFile({UploadTaskError{UploadTaskError::Kind::unreadableFile, m_components.originalName()}, false, false});
        return;
    }
    FilePutRequest request{signedPut,
                           {{"Content-Type", m_components.contentType.toUtf8()},
                            {"Content-Disposition", contentDisposition(m_components.originalName())}},
                           path,
                           transferTimeout};
    auto put = std::make_shared<PutRequest>();
    keepRunningRequest(RequestHandle(put));
    const std::weak_ptr<UploadTask> weak = weakAs<UploadTask>();
    std::thread([request = std::move(request), put, weak] {
        // Each thousandth is reported once, so a large file does not flood the main thread.
        int reportedThousandths = -1;
        const FilePutOutcome outcome = putFile(request, [&reportedThousandths, put, weak](qint64 sent, qint64 total) {
            const int thousandths = total > 0 ? int(std::clamp(sent * 1000 / total, qint64(0), qint64(1000))) : -1;
            if (thousandths > reportedThousandths) {
                reportedThousandths = thousandths;
                MainQueue::async([weak, progress = thousandths / 1000.0] {
                    if (const auto self = weak.lock())
                        self->reportProgress(progress);
                });
            }
            return !put->isCancelled();
        });
        MainQueue::async([weak, outcome, cancelled = put->isCancelled()] {
            if (const auto self = weak.lock())
                self->handlePutOutcome(putOutcome(outcome, cancelled));
        });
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

void UploadTask::handlePutOutcome(const Result<HTTPResponse, CloudError>& outcome)
{
    if (outcome.isFailure()) {
        printLine(QStringLiteral("Error multipart upload = ") + localizedDescription(outcome.error()));
        endFile({outcome.error(), isCancelledTask(outcome.error()), false});
        return;
    }
    completeUpload();
}

void UploadTask::completeUpload()
{
    const std::weak_ptr<UploadTask> weak = weakAs<UploadTask>();
    keepRunningRequest(m_apiService->post<CompleteUploadResponse>(
        CompleteUploadRequest{m_components.remoteName()}, Endpoint::complete(),
        [weak](Result<CompleteUploadResponse, CloudError> answer) {
            MainQueue::async([weak, answer = std::move(answer)] {
                const auto self = weak.lock();
                if (!self)
                    return;
                if (answer.isSuccess())
                    self->endFile({std::nullopt, false, true});
                else
                    self->endFile({answer.error(), isCancelledTask(answer.error()), false});
            });
        }));
}

void UploadTask::endFile(UploadTaskResult result)
{
    Completion completion;
    qint64 duration;
    {
        const std::lock_guard lock(m_mutex);
        completion = std::exchange(m_completion, {});
        m_progressHandler = {};
        duration = milliseconds(std::chrono::steady_clock::now() - m_startTime);
    }
    if (completion)
        completion(result, duration);
}

} // namespace orvel
