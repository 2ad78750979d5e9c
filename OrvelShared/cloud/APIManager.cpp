/*
 * Sends API calls with the account key and turns their outcomes into JSON text or a CloudError. A
 * call needs a stored key first and a valid address second; lacking either, it fails before a
 * requester is touched. Otherwise one of two requesters sends it, and the outcome then passes
 * through noteUnfollowedRedirect, for the log, and jsonOutcome, for the caller.
 */
#include "OrvelShared/cloud/APIManager.h"

#include "OrvelShared/cloud/UploadModels.h"

#include <QCryptographicHash>
#include <QUrl>

namespace orvel {

APIManager::APIManager(QString baseURL, std::chrono::milliseconds transferBound, std::chrono::milliseconds deleteTransferBound)
    : m_baseURL(std::move(baseURL)),
      m_requester(QStringLiteral("com.orvel.apiNetworkThread"), {}, transferBound),
      m_deleteRequester(QStringLiteral("com.orvel.apiDeleteThread"), {}, deleteTransferBound)
{
}

RequestHandle APIManager::request(HTTPMethod method, const Endpoint& endpoint, std::optional<QByteArray> body,
                                  JsonCompletion completion)
{
    const std::optional<QString> key = m_userStore->authToken();
    if (!key) {
        completion(Result<QByteArray, CloudError>::failure(UserAccountStoreError::missingAuthToken));
        return {};
    }
    const std::optional<QUrl> url = endpointURL(endpoint);
    if (!url) {
        completion(Result<QByteArray, CloudError>::failure(APIError::invalidURL(m_baseURL + QStringLiteral("/api/v1/") + endpoint.path())));
        return {};
    }

    const HTTPRequester::HeaderFields headers{
        {"Authorization", "ApiKey " + key->toUtf8()},
        {"Content-Type", "application/json"},
    };
    // The requesters go with the client, and with them every answer still to come.
    HTTPRequester& requester = endpoint == Endpoint::delete_() ? m_deleteRequester : m_requester;
    return requester.request(*url, method, headers, std::move(body),
        [this, path = url->path(), completion = std::move(completion)](Result<HTTPResponse, CloudError> outcome) {
            // The next line moves the outcome away, so the log has to look at it first.
            noteUnfollowedRedirect(outcome, path);
            completion(jsonOutcome(std::move(outcome)));
        });
}

std::optional<QString> APIManager::account() const
{
    const std::optional<QString> key = m_userStore->authToken();
    if (!key)
        return std::nullopt;
    return accountFingerprint(*key);
}

// Hashes a fixed text before the key, so the result differs from a plain SHA-256 of the key, and
// keeps 16 of the 32 bytes, which gives 32 hex digits. Changing the text or the length changes the
// fingerprints, so old and new ones no longer match.
QString APIManager::accountFingerprint(const QString& key)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QByteArrayView("orvel account\n"));
    digest.addData(key.toUtf8());
    return QString::fromLatin1(digest.result().left(16).toHex());
}

void APIManager::noteUnfollowedRedirect(const Result<HTTPResponse, CloudError>& outcome, const QString& path) const
{
    const HTTPError* httpError = outcome.isFailure() ? std::get_if<HTTPError>(&outcome.error()) : nullptr;
    // A refused redirect is the one badResponse that replyOutcome makes without data: a 302 left
    // unfollowed is logged, while a plain 304 with an empty body has data set and is passed over.
    if (!httpError || httpError->kind != HTTPError::Kind::badResponse || httpError->data || httpError->statusCode < 300
        || httpError->statusCode > 399)
        return;
    m_log->error(QStringLiteral("The cloud service answered %1 with a redirect (status %2) to another address, which was not followed")
                     .arg(path)
                     .arg(httpError->statusCode));
}

std::optional<QUrl> APIManager::endpointURL(const Endpoint& endpoint) const
{
    const QUrl url(m_baseURL + QStringLiteral("/api/v1/") + endpoint.path(), QUrl::StrictMode);
    // A base without a scheme, or with one such as ftp, gives no address, so request() fails
    // before anything is sent.
    const bool isWebAddress = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!isWebAddress)
        return std::nullopt;
    return url;
}

Result<QByteArray, CloudError> APIManager::jsonOutcome(Result<HTTPResponse, CloudError> outcome)
{
    using Json = Result<QByteArray, CloudError>;
    if (outcome.isSuccess()) {
        const QByteArray& data = outcome.value().data;
        return Json::success(data.isEmpty() ? QByteArray("{}") : data);
    }
    const HTTPError* httpError = std::get_if<HTTPError>(&outcome.error());
    // Cancellations, network errors and refused redirects carry no error document and pass through
    // unchanged.
    if (!httpError || httpError->kind != HTTPError::Kind::badResponse || !httpError->data)
        return Json::failure(outcome.error());
    // An error body, even an empty one, is the service's error document.
    const Result<ModelErrorResponse, QString> errorBody = decodeJsonValue<ModelErrorResponse>(*httpError->data);
    // A 502 whose body is an HTML page ends here as schemaMismatch, and the caller no longer sees
    // its status.
    if (errorBody.isFailure())
        return Json::failure(APIError::schemaMismatch(errorBody.error()));
    return Json::failure(APIError::fromErrors(errorBody.value().errors));
}

} // namespace orvel
