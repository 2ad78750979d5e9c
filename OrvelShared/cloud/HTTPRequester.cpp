#include "OrvelShared/cloud/HTTPRequester.h"

#include "Platform/network/HttpSession.h"

#include <atomic>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds transferTimeout{60000};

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

HTTPRequester::HTTPRequester(const QString& threadName) : m_threadName(threadName) {}

HTTPRequester::~HTTPRequester() = default;

HttpSession* HTTPRequester::session()
{
    std::call_once(m_sessionMade, [this] {
        Result<std::unique_ptr<HttpSession>, QString> made = HttpModule::makeSession(m_threadName);
        if (made.isSuccess())
            m_session = std::move(made).value();
        else
            m_sessionError = made.error();
    });
    return m_session.get();
}

RequestHandle HTTPRequester::request(const QUrl& url, HTTPMethod method, const HeaderFields& headerParams,
                                     std::optional<QByteArray> body, Completion completion)
{
    auto pending = std::make_shared<PendingRequest>();
    HttpSession* const network = session();
    if (!network) {
        completion(Result<HTTPResponse, CloudError>::failure(URLError{HttpReply::unknownNetworkError, m_sessionError}));
        return RequestHandle(pending);
    }
    HttpRequest request{url, rawValue(method).toLatin1(), {}, std::move(body), transferTimeout};
    for (const auto& [name, value] : headerParams)
        request.headers.append({name, value});
    pending->setExchange(network->send(std::move(request), [pending, completion = std::move(completion)](HttpReply reply) {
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
