/*
 * Runs an HTTP server on a second thread and points the program's services at it. The constructor,
 * destructor and lastPut() reach the server through onServerThread(), which blocks the caller
 * until the work is done, so m_server is touched on one thread and needs no lock.
 */
#include "bench/LoopbackCloud.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/logging/Log.h"

#include "Platform/container/ServiceContainer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvel::bench {

using testing::LoopbackHttpServer;

namespace {

// The signed-in user, for a program that asks after a sign-in.
const QByteArray profile =
    R"({"email": "bench@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false})";

} // namespace

LoopbackCloudThread::LoopbackCloudThread(std::chrono::milliseconds answerDelay)
{
    // The thread must be running before the first blocking call, which would otherwise wait
    // forever for an event loop.
    m_context.moveToThread(&m_thread);
    m_thread.start();
    onServerThread([this, answerDelay] {
        m_server = new LoopbackHttpServer;
        m_server->discardBodies();
        const QString baseURL = m_server->baseURL();
        m_server->answerWith([baseURL, answerDelay](const LoopbackHttpServer::Request& request) {
            if (request.path == "/api/v1/profile/me")
                return LoopbackHttpServer::Answer{200, profile, answerDelay};
            if (request.path != "/api/v1/upload/start")
                return LoopbackHttpServer::Answer{200, request.method == "PUT" ? QByteArray() : QByteArray("{}"), answerDelay};
            // A start with key "a.png" gets baseURL + "/put/a.png"; the PUT sent there falls to
            // the branch above and gets an empty 200. A missing key leaves the address ending in
            // "/put/".
            const QString key = QJsonDocument::fromJson(request.body).object().value(QLatin1String("key")).toString();
            const QJsonObject body{{QStringLiteral("key"), key}, {QStringLiteral("signed_put"), baseURL + QStringLiteral("/put/") + key}};
            return LoopbackHttpServer::Answer{200, QJsonDocument(body).toJson(QJsonDocument::Compact), answerDelay};
        });
        // Written while the constructor waits, so later reads from the caller's thread need no
        // lock.
        m_baseURL = baseURL;
    });
}

LoopbackCloudThread::~LoopbackCloudThread()
{
    // Deleted before quit(): once the event loop has ended, this blocking call would never return.
    onServerThread([this] { delete m_server; });
    m_thread.quit();
    m_thread.wait();
}

LoopbackHttpServer::Request LoopbackCloudThread::lastPut()
{
    LoopbackHttpServer::Request last;
    // Scans to the end so the latest PUT wins; with none, the default-made request is returned.
    onServerThread([this, &last] {
        for (const auto& request : m_server->requests()) {
            if (request.method == "PUT")
                last = request;
        }
    });
    return last;
}

// Calling this from the server thread itself would deadlock.
void LoopbackCloudThread::onServerThread(const std::function<void()>& work)
{
    QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
}

void registerLoopbackCloudServices(const QString& baseURL, const QString& logPath)
{
    registerSharedServices();
    ServiceContainer& container = ServiceContainer::shared();
    container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<shared::Log>(logPath));
    container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), std::make_shared<SignedInAccount>());
    // Both factories hold their own copy of baseURL, so they may run after this function returns.
    container.registerService<APIService>(QStringLiteral("apiService"), [baseURL] { return std::make_shared<APIManager>(baseURL); });
    container.registerService<APISettingsService>(QStringLiteral("apiSettingsService"), [baseURL] { return std::make_shared<APISettings>(baseURL); });
}

} // namespace orvel::bench
