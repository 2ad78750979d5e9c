#pragma once

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>

namespace orvel::testing {

// An account store that holds a key in memory.
class KeyOnlyAccountStore final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override { return authToken().has_value(); }
    std::optional<User> currentUser() const override { return std::nullopt; }
    bool finishedTutorial() const override { return true; }
    void setFinishedTutorial(bool) override {}
    std::optional<QString> authToken() const override;
    void login(const QString& key) override;
    void logout() override;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_key;
};

// Keeps every debug line, from any thread.
class DebugLines final : public LogService {
public:
    void error(const ErrorValue& error, const QVariantMap&, bool, bool) override { append(error.description); }
    void error(const QString& message) override { append(message); }
    void info(const QString& message, bool, const QVariantMap&) override { append(message); }
    void debug(const QString& message, bool) override { append(message); }

    QStringList lines() const;

private:
    void append(const QString& line);

    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// A loopback server, an account signed in with the key "K", and the
// container's logService, userAccountStoreService and apiService (an
// APIManager on the server).
class CloudTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until the condition holds (at most 10 s).
    static bool waitFor(const std::function<bool()>& condition);

    LoopbackHttpServer server;
    std::shared_ptr<KeyOnlyAccountStore> accountStore = std::make_shared<KeyOnlyAccountStore>();
    std::shared_ptr<DebugLines> log = std::make_shared<DebugLines>();
};

} // namespace orvel::testing
