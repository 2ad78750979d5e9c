#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/HTTPError.h"
#include "OrvelShared/cloud/HTTPMethod.h"
#include "OrvelShared/cloud/RequestHandle.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QThread>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace orvel {

// Runs HTTP requests on a network thread of its own and reduces each outcome
// to an HTTPResponse (status 200 to 299), an HTTPError or the network layer's
// URLError. Completions run on that thread, once per request. A request that
// carries credentials (an Authorization field) follows redirects within its
// origin only; one to another origin ends as a badResponse with the
// redirect's status and no body.
class HTTPRequester {
public:
    using HeaderFields = QList<QPair<QByteArray, QByteArray>>;
    using Completion = std::function<void(Result<HTTPResponse, CloudError>)>;

    explicit HTTPRequester(const QString& threadName);
    ~HTTPRequester();

    HTTPRequester(const HTTPRequester&) = delete;
    HTTPRequester& operator=(const HTTPRequester&) = delete;

    // Sends at once (from any thread) with a 60-second transfer time-out.
    RequestHandle request(const QUrl& url, HTTPMethod method, const HeaderFields& headerParams,
                          std::optional<QByteArray> body, Completion completion);

private:
    class PendingRequest;

    // Only on the network thread.
    QNetworkReply* send(const QNetworkRequest& request, HTTPMethod method, const std::optional<QByteArray>& body);
    QNetworkAccessManager& network();

    QThread m_thread;
    // Lives on m_thread, as does the access manager.
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_network = nullptr;
};

// The outcome of a finished reply; cancelledByUs wins over whatever Qt says.
Result<HTTPResponse, CloudError> replyOutcome(QNetworkReply& reply, bool cancelledByUs);
// The outcome of an answer: only a status from 200 to 299 is a success.
Result<HTTPResponse, CloudError> statusOutcome(int status, QByteArray body);

} // namespace orvel
