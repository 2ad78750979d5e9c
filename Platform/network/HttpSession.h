#pragma once

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvel {

struct HttpRequest {
    // Redirects followed before the last one is left unfollowed.
    static constexpr int mostRedirects = 5;

    QUrl url;
    // The verb as sent: GET, HEAD, POST, PUT, DELETE...
    QByteArray method;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    // A transfer that moves no byte for this long fails.
    std::chrono::milliseconds transferTimeout{60000};
};

// How one exchange ended, as the network layer saw it.
struct HttpReply {
    // The network layer's code when it failed, QNetworkReply::NetworkError's.
    static constexpr int noError = 0;
    static constexpr int operationCanceledError = 5;
    static constexpr int unknownNetworkError = 99;

    // The answer's status, when one came.
    std::optional<int> status;
    QByteArray body;
    int networkError = noError;
    QString errorMessage;
    // A redirect was left unfollowed, as it pointed a request that carried
    // credentials away from its origin, or came after mostRedirects others.
    bool redirectRefused = false;
};

// A sent exchange; aborting it ends it early, from any thread.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    virtual void abort() = 0;
};

// HTTP exchanges on a thread of their own, where each one's completion runs
// once. A request that carries credentials (an Authorization field) follows
// redirects within its origin only. Exchanges still running when the session
// goes end without completion.
class HttpSession {
public:
    using Completion = std::function<void(HttpReply)>;

    virtual ~HttpSession() = default;

    // Sends at once, from any thread.
    virtual std::shared_ptr<HttpExchange> send(HttpRequest request, Completion completion) = 0;
};

// The module that speaks HTTP through Qt Network, loaded at the first request
// so that Qt Network and the many libraries it needs (Kerberos, the proxy
// settings' library) are not mapped at every start, which rarely sends any.
namespace HttpModule {

inline constexpr const char* fileName = "OrvelHttp.so";

inline constexpr const char* newSession = "orvelNewHttpSession";
using NewSession = HttpSession*(const QString& threadName);

// A session whose thread has the name; a readable reason when the module is
// missing. Loads the module first; any thread.
Result<std::unique_ptr<HttpSession>, QString> makeSession(const QString& threadName);

} // namespace HttpModule

} // namespace orvel
