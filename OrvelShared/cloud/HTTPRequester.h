#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/HTTPError.h"
#include "OrvelShared/cloud/HTTPMethod.h"
#include "OrvelShared/cloud/RequestHandle.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class HttpSession;
struct HttpReply;

// Runs HTTP requests on a network thread of its own and reduces each outcome
// to an HTTPResponse (status 200 to 299), an HTTPError or the network layer's
// URLError. Completions run on that thread, once per request. A request that
// carries credentials (an Authorization field) follows redirects within its
// origin only; one to another origin ends as a badResponse with the
// redirect's status and no body. The thread, and the HTTP module behind it,
// are only started by the first request. When the module cannot be loaded,
// every request fails as a network failure does, with the reason as a
// URLError, on that thread too.
class HTTPRequester {
public:
    using HeaderFields = QList<QPair<QByteArray, QByteArray>>;
    using Completion = std::function<void(Result<HTTPResponse, CloudError>)>;
    // Makes the session whose thread has the name, or tells why it cannot.
    using SessionMaker = std::function<Result<std::unique_ptr<HttpSession>, QString>(const QString& threadName)>;

    // A transfer that moves no byte for this long fails.
    static constexpr std::chrono::milliseconds defaultTransferBound{60000};

    // Without a maker, the session is the HTTP module's.
    explicit HTTPRequester(const QString& threadName, SessionMaker makeSession = {},
                           std::chrono::milliseconds transferBound = defaultTransferBound);
    ~HTTPRequester();

    HTTPRequester(const HTTPRequester&) = delete;
    HTTPRequester& operator=(const HTTPRequester&) = delete;

    // Sends at once (from any thread), failing a transfer that stalls for the bound.
    RequestHandle request(const QUrl& url, HTTPMethod method, const HeaderFields& headerParams,
                          std::optional<QByteArray> body, Completion completion);

private:
    class PendingRequest;

    // The session, made at the first request.
    HttpSession& session();

    const QString m_threadName;
    const SessionMaker m_makeSession;
    const std::chrono::milliseconds m_transferBound;
    std::once_flag m_sessionMade;
    std::unique_ptr<HttpSession> m_session;
};

// The outcome of a finished exchange; cancelledByUs wins over whatever the
// network layer says.
Result<HTTPResponse, CloudError> replyOutcome(const HttpReply& reply, bool cancelledByUs);
// The outcome of an answer: only a status from 200 to 299 is a success.
Result<HTTPResponse, CloudError> statusOutcome(int status, QByteArray body);

} // namespace orvel
