#pragma once

#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "Platform/testing/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel::tests {

// The cloud service on the loopback server: the profile, and uploads to
// signed addresses on the same server. Signed in, captures are uploaded; a
// service that can't take them would put an alert over the desktop. Deletes
// are answered after the delay given.
inline void answerAsTheCloudService(testing::LoopbackHttpServer& server,
                                    std::chrono::milliseconds deleteDelay = std::chrono::milliseconds(0))
{
    const QString baseURL = server.baseURL();
    server.answerWith([baseURL, deleteDelay](const testing::LoopbackHttpServer::Request& request) -> testing::LoopbackHttpServer::Answer {
        if (request.path == "/api/v1/upload/start") {
            const QString key = QJsonDocument::fromJson(request.body).object().value(QLatin1String("key")).toString();
            return {200, QStringLiteral(R"({"key": "%1", "signed_put": "%2/put/%1"})").arg(key, baseURL).toUtf8()};
        }
        if (request.method == "PUT")
            return {200, {}};
        if (request.path == "/api/v1/upload/delete")
            return {200, "{}", deleteDelay};
        if (request.path == "/api/v1/profile/me")
            return {200, R"({"email": "ana@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false})"};
        return {200, "{}"};
    });
}

// The account key where the program keeps it when no Secret Service
// answers: the program started next starts signed in.
inline bool storeAccountKey()
{
    const QString keyFile = UserAccountStore::defaultFallbackKeyFilePath();
    if (keyFile.isEmpty() || !QDir().mkpath(QFileInfo(keyFile).absolutePath()))
        return false;
    QFile key(keyFile);
    return key.open(QIODevice::WriteOnly) && key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && key.write("abc") == 3;
}

} // namespace orvel::tests
