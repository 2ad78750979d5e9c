#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/container/ServiceContainer.h"

#include <QString>

namespace orvel {

// The cloud API client on the web base URL it was made with: requests go to
// "<base>/api/v1/<endpoint>" (nothing trimmed: a base ending in "/" gives
// "//api") with the account key and the JSON content type, on the network
// thread "com.orvel.apiNetworkThread". Deletes go on connections of their
// own ("com.orvel.apiDeleteThread"): a service that holds them, a start's
// retry of many, never holds back the requests of an upload, which would
// otherwise queue behind them for the few connections a client opens to a
// host. A delete waits longer for its answer than other requests do: a
// service may hold one for minutes and carry it out as it answers, and the
// answer is the surest word of whether it did (see UnansweredDeleteWatch).
class APIManager : public APIService {
public:
    static constexpr std::chrono::milliseconds defaultDeleteTransferBound{std::chrono::minutes(5)};

    explicit APIManager(QString baseURL, std::chrono::milliseconds transferBound = HTTPRequester::defaultTransferBound,
                        std::chrono::milliseconds deleteTransferBound = defaultDeleteTransferBound);

    RequestHandle request(HTTPMethod method, const Endpoint& endpoint, std::optional<QByteArray> body,
                          JsonCompletion completion) override;
    std::optional<QString> account() const override;
    // A digest of the key, short of the whole of it.
    static QString accountFingerprint(const QString& key);

    const QString& baseURL() const { return m_baseURL; }
    // "<base>/api/v1/<path>" as written; none when it is no web address. Qt
    // sends repeated slashes of a path as one.
    std::optional<QUrl> endpointURL(const Endpoint& endpoint) const;

    // The answer of a finished request as the JSON text to decode.
    static Result<QByteArray, CloudError> jsonOutcome(Result<HTTPResponse, CloudError> outcome);

private:
    // A redirect to another address is not followed, since the request
    // carries the account key: the log says which request met one.
    void noteUnfollowedRedirect(const Result<HTTPResponse, CloudError>& outcome, const QString& path) const;

    LazyInjected<LogService> m_log{QStringLiteral("logService")};
    Injected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    const QString m_baseURL;
    HTTPRequester m_requester;
    HTTPRequester m_deleteRequester;
};

} // namespace orvel
