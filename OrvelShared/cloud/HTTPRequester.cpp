#include "OrvelShared/cloud/HTTPRequester.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <atomic>

namespace orvel {

namespace {

constexpr int transferTimeoutMilliseconds = 60000;

} // namespace

// One request's bookkeeping; its reply is only touched on the network thread.
class HTTPRequester::PendingRequest final : public CancellableRequest, public std::enable_shared_from_this<PendingRequest> {
public:
    explicit PendingRequest(QObject* context) : m_context(context) {}

    void cancel() override
    {
        m_cancelled = true;
        QMetaObject::invokeMethod(m_context, [this, self = shared_from_this()] {
            if (m_reply)
                m_reply->abort();
        }, Qt::QueuedConnection);
    }

    bool isCancelled() const { return m_cancelled; }
    void setReply(QNetworkReply* reply) { m_reply = reply; }

private:
    QObject* m_context;
    std::atomic<bool> m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};

HTTPRequester::HTTPRequester(const QString& threadName)
{
    m_thread.setObjectName(threadName);
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

HTTPRequester::~HTTPRequester()
{
    // Requests still running end with the access manager, without answers.
    QMetaObject::invokeMethod(m_context, [this] { delete m_network; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

RequestHandle HTTPRequester::request(const QUrl& url, HTTPMethod method, const HeaderFields& headerParams,
                                     std::optional<QByteArray> body, Completion completion)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    for (const auto& [name, value] : headerParams)
        request.setRawHeader(name, value);
    // Qt would send the credentials on to wherever a redirect points.
    if (request.hasRawHeader("Authorization"))
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    auto pending = std::make_shared<PendingRequest>(m_context);
    QMetaObject::invokeMethod(m_context, [this, pending, request, method, body = std::move(body),
                                          completion = std::move(completion)] {
        if (pending->isCancelled()) {
            completion(Result<HTTPResponse, CloudError>::failure(HTTPError::cancelledTask()));
            return;
        }
        QNetworkReply* reply = send(request, method, body);
        pending->setReply(reply);
        QObject::connect(reply, &QNetworkReply::finished, m_context, [reply, pending, completion] {
            reply->deleteLater();
            completion(replyOutcome(*reply, pending->isCancelled()));
        });
    }, Qt::QueuedConnection);
    return RequestHandle(pending);
}

QNetworkReply* HTTPRequester::send(const QNetworkRequest& request, HTTPMethod method, const std::optional<QByteArray>& body)
{
    // Qt takes its own verbs for what it treats specially: a HEAD has no body
    // to wait for, and only a plain GET is served from other schemes.
    switch (method) {
    case HTTPMethod::get:
        if (!body)
            return network().get(request);
        break;
    case HTTPMethod::head:
        return network().head(request);
    default:
        break;
    }
    return network().sendCustomRequest(request, rawValue(method).toLatin1(), body.value_or(QByteArray()));
}

QNetworkAccessManager& HTTPRequester::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager;
    return *m_network;
}

Result<HTTPResponse, CloudError> replyOutcome(QNetworkReply& reply, bool cancelledByUs)
{
    using Outcome = Result<HTTPResponse, CloudError>;
    if (cancelledByUs)
        return Outcome::failure(HTTPError::cancelledTask());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect left unfollowed: its body is no answer of the service.
    if (status.isValid() && reply.error() == QNetworkReply::InsecureRedirectError)
        return Outcome::failure(HTTPError::badResponse(status.toInt(), std::nullopt));
    // Qt reports a status outside 200 to 299 as an error too; the status decides.
    if (reply.error() != QNetworkReply::NoError && !status.isValid())
        return Outcome::failure(URLError{int(reply.error()), reply.errorString()});
    if (!status.isValid())
        return Outcome::failure(HTTPError::invalidResponse());
    return statusOutcome(status.toInt(), reply.readAll());
}

Result<HTTPResponse, CloudError> statusOutcome(int status, QByteArray body)
{
    using Outcome = Result<HTTPResponse, CloudError>;
    if (status < 200 || status > 299)
        return Outcome::failure(HTTPError::badResponse(status, std::move(body)));
    return Outcome::success(HTTPResponse{status, std::move(body)});
}

} // namespace orvel
