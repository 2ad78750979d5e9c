#include "OrvelShared/cloud/HTTPRequester.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/network/HttpSession.h"

#include <atomic>

namespace orvel {

namespace {

// The session when the HTTP module cannot be loaded: each exchange fails
// with the reason as a network failure does, on a thread of the session's
// own and never inside send(), so that a caller meets one way of failing
// and never a completion inside its own call. Like the module's exchanges,
// those still queued when the session goes end without completion.
class UnavailableHttpSession final : public HttpSession {
public:
    UnavailableHttpSession(const QString& threadName, QString reason)
        : m_reason(std::move(reason)), m_queue(threadName)
    {
    }
    ~UnavailableHttpSession() override { *m_ended = true; }

    std::shared_ptr<HttpExchange> send(HttpRequest, Completion completion) override
    {
        m_queue.async([ended = m_ended, reason = m_reason, completion = std::move(completion)] {
            if (*ended)
                return;
            HttpReply reply;
            reply.networkError = HttpReply::unknownNetworkError;
            reply.errorMessage = reason;
            completion(std::move(reply));
        });
        return std::make_shared<FailingExchange>();
    }

private:
    // It fails at once whether aborted or not.
    class FailingExchange final : public HttpExchange {
    public:
        void abort() override {}
    };

    const QString m_reason;
    const std::shared_ptr<std::atomic<bool>> m_ended = std::make_shared<std::atomic<bool>>(false);
    // Declared last, so that it ends before the rest goes.
    SerialQueue m_queue;
};

} // namespace

// One request's bookkeeping: a cancel ends it as a cancelled task, whatever
// the network layer makes of the abort.
class HTTPRequester::PendingRequest final : public CancellableRequest {
public:
    void cancel() override
    {
        m_cancelled = true;
        std::shared_ptr<HttpExchange> exchange;
        {
            const std::lock_guard lock(m_mutex);
            exchange = m_exchange;
        }
        if (exchange)
            exchange->abort();
    }

    bool isCancelled() const { return m_cancelled; }

    void setExchange(std::shared_ptr<HttpExchange> exchange)
    {
        const std::lock_guard lock(m_mutex);
        m_exchange = std::move(exchange);
    }

private:
    std::atomic<bool> m_cancelled = false;
    std::mutex m_mutex;
    std::shared_ptr<HttpExchange> m_exchange;
};

HTTPRequester::HTTPRequester(const QString& threadName, SessionMaker makeSession, std::chrono::milliseconds transferBound)
    : m_threadName(threadName), m_makeSession(makeSession ? std::move(makeSession) : &HttpModule::makeSession),
      m_transferBound(transferBound)
{
}

HTTPRequester::~HTTPRequester() = default;

HttpSession& HTTPRequester::session()
{
    std::call_once(m_sessionMade, [this] {
        Result<std::unique_ptr<HttpSession>, QString> made = m_makeSession(m_threadName);
        if (made.isSuccess())
            m_session = std::move(made).value();
        else
            m_session = std::make_unique<UnavailableHttpSession>(m_threadName, made.error());
    });
    return *m_session;
}

RequestHandle HTTPRequester::request(const QUrl& url, HTTPMethod method, const HeaderFields& headerParams,
                                     std::optional<QByteArray> body, Completion completion)
{
    auto pending = std::make_shared<PendingRequest>();
    HttpRequest request{url, rawValue(method).toLatin1(), {}, std::move(body), m_transferBound};
    for (const auto& [name, value] : headerParams)
        request.headers.append({name, value});
    pending->setExchange(session().send(std::move(request), [pending, completion = std::move(completion)](HttpReply reply) {
        completion(replyOutcome(reply, pending->isCancelled()));
    }));
    return RequestHandle(pending);
}

Result<HTTPResponse, CloudError> replyOutcome(const HttpReply& reply, bool cancelledByUs)
{
    using Outcome = Result<HTTPResponse, CloudError>;
    if (cancelledByUs)
        return Outcome::failure(HTTPError::cancelledTask());
    // A redirect left unfollowed: its body is no answer of the service.
    if (reply.status && reply.redirectRefused)
        return Outcome::failure(HTTPError::badResponse(*reply.status, std::nullopt));
    // Qt reports a status outside 200 to 299 as an error too; the status decides.
    if (reply.networkError != HttpReply::noError && !reply.status)
        return Outcome::failure(URLError{reply.networkError, reply.errorMessage});
    if (!reply.status)
        return Outcome::failure(HTTPError::invalidResponse());
    return statusOutcome(*reply.status, reply.body);
}

Result<HTTPResponse, CloudError> statusOutcome(int status, QByteArray body)
{
    using Outcome = Result<HTTPResponse, CloudError>;
    if (status < 200 || status > 299)
        return Outcome::failure(HTTPError::badResponse(status, std::move(body)));
    return Outcome::success(HTTPResponse{status, std::move(body)});
}

} // namespace orvel
