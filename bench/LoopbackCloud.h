#pragma once

#include "OrvelShared/foundation/account/UserAccountStoreService.h"

#include "Platform/testing/LoopbackHttpServer.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>

namespace orvel::bench {

// Signed in with a key that the loopback server takes.
class SignedInAccount final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override { return true; }
    std::optional<User> currentUser() const override { return std::nullopt; }
    bool finishedTutorial() const override { return true; }
    void setFinishedTutorial(bool) override {}
    std::optional<QString> authToken() const override { return QStringLiteral("bench"); }
    void login(const QString&) override {}
    void logout() override {}
};

// A loopback server serving the signed-in user's profile and the upload
// protocol (a start gets a signed PUT address on the server, everything else
// 2xx), made and used on a thread of its own so the main thread's work never
// delays it. Bodies are counted, not kept. Each answer waits answerDelay
// before it is sent.
class LoopbackCloudThread {
public:
    explicit LoopbackCloudThread(std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0));
    ~LoopbackCloudThread();

    QString baseURL() const { return m_baseURL; }

    // The last PUT's body size and transfer time.
    testing::LoopbackHttpServer::Request lastPut();

private:
    void onServerThread(const std::function<void()>& work);

    QThread m_thread;
    QObject m_context;
    testing::LoopbackHttpServer* m_server = nullptr;
    QString m_baseURL;
};

// The shared services, with a signed-in account, the log written to logPath
// and the cloud service and content host on the server at baseURL.
void registerLoopbackCloudServices(const QString& baseURL, const QString& logPath);

} // namespace orvel::bench
