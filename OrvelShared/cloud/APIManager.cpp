#include "OrvelShared/cloud/APIManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orvel {

APIManager::APIManager(QString baseURL) : m_baseURL(std::move(baseURL))
{
    m_networkThread.setObjectName(QStringLiteral("com.orvel.apiNetworkThread"));
    m_networkContext = new QObject;
    m_networkContext->moveToThread(&m_networkThread);
    m_networkThread.start();
}

APIManager::~APIManager()
{
    // Requests still running end with the access manager, without answers.
    QMetaObject::invokeMethod(m_networkContext, [this] { delete m_network; }, Qt::BlockingQueuedConnection);
    m_networkThread.quit();
    m_networkThread.wait();
    delete m_networkContext;
}

bool APIManager::get(const Endpoint& endpoint, BodyCompletion completion)
{
    const std::optional<QString> key = m_userStore->authToken();
    if (!key) {
        completion(Result<QByteArray, APIError>::failure(APIError::missingAuthToken()));
        return false;
    }
    const QString address = m_baseURL + QStringLiteral("/api/v1/") + endpoint.path();
    const QUrl url(address, QUrl::StrictMode);
    const bool isWebAddress = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!isWebAddress) {
        completion(Result<QByteArray, APIError>::failure({APIError::Kind::invalidURL, address, 0}));
        return false;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "ApiKey " + key->toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    QMetaObject::invokeMethod(m_networkContext, [this, request, completion = std::move(completion)] {
        QNetworkReply* reply = network().get(request);
        QObject::connect(reply, &QNetworkReply::finished, m_networkContext, [reply, completion] {
            reply->deleteLater();
            completion(result(*reply));
        });
    }, Qt::QueuedConnection);
    return true;
}

QNetworkAccessManager& APIManager::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager;
    return *m_network;
}

Result<QByteArray, APIError> APIManager::result(QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return Result<QByteArray, APIError>::failure({APIError::Kind::httpStatus, reply.errorString(), status.toInt()});
    if (reply.error() != QNetworkReply::NoError)
        return Result<QByteArray, APIError>::failure({APIError::Kind::transport, reply.errorString(), 0});
    return Result<QByteArray, APIError>::success(reply.readAll());
}

} // namespace orvel
