#pragma once

#include "OrvelShared/cloud/UploadTask.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogLineFormatter.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace orvel::testing {

// The bytes of a PNG file of one colour.
QByteArray pngBytes(const QSize& size, const QColor& colour);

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

// Keeps every line, debug lines included, with its dictionary, from any thread.
class DebugLines final : public LogService {
public:
    void error(const ErrorValue& error, const QVariantMap& info, bool, bool) override
    {
        append(LogLineFormatter::withDictionary(error.description, info));
    }
    void error(const QString& message) override { append(message); }
    void info(const QString& message, bool, const QVariantMap& info) override
    {
        append(LogLineFormatter::withDictionary(message, info));
    }
    void debug(const QString& message, bool) override { append(message); }

    QStringList lines() const;
    // Runs on the logging thread for each line, before the caller goes on.
    void setObserver(std::function<void(const QString&)> observer);

private:
    void append(const QString& line);

    mutable std::mutex m_mutex;
    QStringList m_lines;
    std::function<void(const QString&)> m_observer;
};

// Keeps what an upload task's delegate hears, as lines such as "started",
// "progress", "finished 12", "failed 12: <description>", "cancelled".
class UploadEvents final : public UploadTaskDelegate {
public:
    void uploadTaskDidStart(UploadTask&) override { append(QStringLiteral("started")); }
    void uploadTaskDidUpdateProgress(UploadTask&, double progress) override;
    void uploadTaskDidFinish(UploadTask&, qint64 fileSize, qint64) override { append(QStringLiteral("finished %1").arg(fileSize)); }
    void uploadTaskDidFail(UploadTask&, qint64 fileSize, const CloudError& error, qint64) override;
    void uploadTaskDidCancel(UploadTask&) override { append(QStringLiteral("cancelled")); }
    void uploadTaskWaitsForDelete(UploadTask&) override { ++m_waitsForDelete; }

    // The events without the progress lines.
    QStringList outcomes() const;
    QList<double> progress() const;
    std::optional<CloudError> error() const;
    // Whether an event other than start and progress arrived.
    bool ended() const;
    // How often a file waited for an earlier delete of its name.
    int waitsForDelete() const { return m_waitsForDelete; }

private:
    void append(const QString& event);

    mutable std::mutex m_mutex;
    QStringList m_events;
    QList<double> m_progress;
    std::optional<CloudError> m_error;
    std::atomic<int> m_waitsForDelete = 0;
};

// A loopback server, an account signed in with the key "K", and the
// container's logService, userAccountStoreService, apiService (an APIManager
// on the server), apiSettingsService (the server is the content host) and
// shareURLHelperService.
class CloudTest : public ::testing::Test {
protected:
    using Request = LoopbackHttpServer::Request;
    using Answer = LoopbackHttpServer::Answer;
    // An answer of its own for some requests; the others are served normally.
    using Special = std::function<std::optional<Answer>(const Request&)>;

    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until the condition holds (at most 10 s).
    static bool waitFor(const std::function<bool()>& condition);

    // Serves the upload protocol: a start gets a signed PUT address under
    // /put/ on the server, a PUT, complete or delete gets 2xx.
    void serveUploads(Special special = {});
    // The "key" of a request's JSON body.
    static QString keyOf(const Request& request);
    // The requests as "POST start <key>", "PUT <key>", "POST complete <key>".
    QStringList protocol() const;
    // A file in the test's folder.
    QUrl writeFile(const QString& name, const QByteArray& bytes);
    static QString md5(const QByteArray& bytes);

    LoopbackHttpServer server;
    QTemporaryDir folder;
    std::shared_ptr<KeyOnlyAccountStore> accountStore = std::make_shared<KeyOnlyAccountStore>();
    std::shared_ptr<DebugLines> log = std::make_shared<DebugLines>();
};

} // namespace orvel::testing
