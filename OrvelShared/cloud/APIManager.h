#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"

#include "Platform/container/ServiceContainer.h"

#include <QString>
#include <QThread>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvel {

// The cloud API client on the web base URL it was made with. Requests run on
// a network thread of its own, which also delivers their answers.
class APIManager : public APIService {
public:
    explicit APIManager(QString baseURL);
    ~APIManager() override;

    using APIService::get;
    bool get(const Endpoint& endpoint, BodyCompletion completion) override;

    const QString& baseURL() const { return m_baseURL; }

private:
    // Only on the network thread.
    QNetworkAccessManager& network();
    static Result<QByteArray, APIError> result(QNetworkReply& reply);

    Injected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    const QString m_baseURL;
    QThread m_networkThread;
    // Lives on the network thread, as does the access manager.
    QObject* m_networkContext = nullptr;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace orvel
