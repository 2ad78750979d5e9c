/*
 * Runs profile refreshes from request to stored e-mail and checks what is sent, stored, logged and
 * reported. The fixture registers the log, the account store and an API client aimed at a loopback
 * server, then makes the updater. A test signs in, sets the server's answer, calls refresh() and
 * turns the event loop until the completion has filled outcome. Holding the server's answers lets
 * a test sign out or drop the updater while a request is under way.
 */
#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/ProfileUpdater.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"
#include "Platform/testing/SecretServiceDaemon.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/UserDefaultsSnapshot.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The real account store, API client and log, against a loopback server.
class ProfileRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test's body but still run
        // TearDown(), where resetting the empty pointers does nothing.
        ASSERT_TRUE(bus.isRunning());
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerType<EnvironmentHelperService, EnvironmentHelperManager>(QStringLiteral("environmentHelperService"));
        container.registerService<LogService>(QStringLiteral("logService"), [] { return std::make_shared<shared::Log>(); });
        container.registerType<UserAccountStoreService, UserAccountStore>(QStringLiteral("userAccountStoreService"));
        // Copied into the factory below, which may run after this function has returned.
        const QString baseURL = server.baseURL();
        container.registerService<APIService>(QStringLiteral("apiService"),
                                              [baseURL] { return std::make_shared<APIManager>(baseURL); });
        // The store is registered under its interface. The cast would give null if another
        // implementation stood behind the name.
        store = std::dynamic_pointer_cast<UserAccountStore>(
            container.resolve<UserAccountStoreService>(QStringLiteral("userAccountStoreService")));
        updater = std::make_shared<ProfileUpdater>();
    }
    void TearDown() override
    {
        updater.reset();
        store.reset();
        ServiceContainer::shared().removeAll();
        m_settingsAtStart.restore();
    }

    // Starts a refresh whose completion records its result and what the store held then.
    void refresh()
    {
        // The e-mail is read inside the completion, so a test can tell whether it was stored
        // before the caller was told. outcome is filled last because waitForCompletion() watches
        // it, so the other two values are in place by then.
        updater->updateProfileIfNeeded([this](Result<ProfileResponse, CloudError> result) {
            completedOnMainThread = MainQueue::isMainThread();
            emailAtCompletion = store->email();
            outcome.emplace(std::move(result));
        });
    }

    bool waitForCompletion() { return orvel::testing::processEventsUntil([this] { return outcome.has_value(); }, 10s); }

    QByteArray logLines() const { return fileContents(LogWriter::defaultFilePath()); }

    QList<QByteArray> errorLines() const
    {
        // Each line of the file begins with its time and a space.
        QList<QByteArray> lines;
        for (const QByteArray& line : logLines().split('\n')) {
            // Cuts the line after its first space. A line without one, such as the empty piece
            // after the last line feed, gives -1 + 1 = 0 and is kept whole.
            const QByteArray text = line.mid(line.indexOf(' ') + 1);
            // Only lines that begin with the error marker count, so other lines that debug mode
            // lets through don't disturb the comparison.
            if (text.startsWith("\xE2\x9D\xA4"))
                lines.append(text);
        }
        return lines;
    }

    // No account key, settings or log lines of an earlier test.
    const orvel::testing::FreshHome m_home;
    const orvel::testing::UserDefaultsSnapshot m_settingsAtStart;
    // A reference to one bus for the whole process, so it outlives the single test.
    orvel::testing::PrivateSessionBus& bus = orvel::testing::PrivateSessionBus::ofThisProcess();
    orvel::testing::LoopbackHttpServer server;
    std::shared_ptr<UserAccountStore> store;
    std::shared_ptr<ProfileUpdater> updater;
    // Stays empty until the completion runs, which keeps "no answer yet" apart from "failed".
    std::optional<Result<ProfileResponse, CloudError>> outcome;
    std::optional<QString> emailAtCompletion;
    bool completedOnMainThread = false;
};

// An answer the refresh must reject, with the kind of APIError it should turn into.
struct FailingAnswer {
    const char* name;
    int status;
    QByteArray body;
    APIError::Kind kind;
};

// A complete answer, so when nothing is stored the cause can't be a missing field.
const QByteArray adaProfile = R"({"email": "ada@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false})";

void PrintTo(const FailingAnswer& answer, std::ostream* stream)
{
    *stream << answer.name;
}

class FailedProfileRefreshTest : public ProfileRefreshTest, public ::testing::WithParamInterface<FailingAnswer> {};

} // namespace

TEST_F(ProfileRefreshTest, AsksForTheProfileWithTheAccountKeyAndStoresTheEmail)
{
    store->login(QStringLiteral("abc"));
    // An older e-mail is stored first, so the test sees it replaced and not merely filled in.
    store->setEmail(QStringLiteral("old@example.org"));
    // The body has a "name" beyond the fields in adaProfile, and the refresh must still succeed.
    server.answer(200, R"({"email": "ada@example.org", "is_active": true, "is_email_confirmed": true, "is_quentan": false, "name": "Ada"})");
    refresh();
    ASSERT_TRUE(waitForCompletion());

    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/v1/profile/me");
    EXPECT_EQ(request.headers.value("authorization"), "ApiKey abc");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");

    ASSERT_TRUE(outcome->isSuccess());
    EXPECT_EQ(outcome->value().email, QStringLiteral("ada@example.org"));
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_EQ(emailAtCompletion, QStringLiteral("ada@example.org")) << "the e-mail is stored before the completion runs";
    EXPECT_EQ(store->currentUser(), User{QStringLiteral("ada@example.org")});
}

TEST_P(FailedProfileRefreshTest, LogsOneErrorLineAndKeepsTheEmail)
{
    qputenv("ORVEL_DEBUG", "1");
    store->login(QStringLiteral("abc"));
    store->setEmail(QStringLiteral("old@example.org"));
    server.answer(GetParam().status, GetParam().body);
    refresh();
    ASSERT_TRUE(waitForCompletion());

    ASSERT_TRUE(outcome->isFailure());
    // Gives null if the error holds another alternative, for instance when the request failed in
    // some other way than by its answer.
    const APIError* error = std::get_if<APIError>(&outcome->error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, GetParam().kind);
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_EQ(store->email(), QStringLiteral("old@example.org"));

    const QString description = localizedDescription(outcome->error());
    // The description stands twice, as the message and as the value under the key. For ServerError
    // the text after the heart is: Down for maintenance, ["Error update profile": "Down for
    // maintenance"]. Nothing is escaped here, so this works only for descriptions without quotes
    // or backslashes.
    const QByteArray expectedLine = "\xE2\x9D\xA4\xEF\xB8\x8F " + description.toUtf8() + ", [\"Error update profile\": \""
        + description.toUtf8() + "\"]";
    EXPECT_EQ(errorLines(), QList<QByteArray>{expectedLine});
}

// Only a body with an "errors" list gives the kind errors. The 401 answer carries an e-mail, which
// must not replace the stored one.
INSTANTIATE_TEST_SUITE_P(Answers, FailedProfileRefreshTest, ::testing::Values(
    FailingAnswer{"ServerError", 500, R"({"errors": ["Down for maintenance"]})", APIError::Kind::errors},
    FailingAnswer{"ServerErrorWithoutMessages", 500, "{}", APIError::Kind::schemaMismatch},
    FailingAnswer{"Unauthorised", 401, R"({"email": "other@example.org"})", APIError::Kind::schemaMismatch},
    FailingAnswer{"NotJson", 200, "<html>", APIError::Kind::schemaMismatch},
    FailingAnswer{"NoEmail", 200, R"({"is_active": true, "is_email_confirmed": true, "is_quentan": false})", APIError::Kind::schemaMismatch}),
    [](const ::testing::TestParamInfo<FailingAnswer>& param) { return param.param.name; });

TEST_F(ProfileRefreshTest, TheServerErrorLineCarriesTheServicesMessages)
{
    qputenv("ORVEL_DEBUG", "1");
    store->login(QStringLiteral("abc"));
    server.answer(500, R"({"errors": ["Down for maintenance"]})");
    refresh();
    ASSERT_TRUE(waitForCompletion());
    // The text is spelled out here, whereas the test above takes its expected text from
    // localizedDescription() and wouldn't notice if that text were wrong.
    EXPECT_TRUE(logLines().contains(R"(["Error update profile": "Down for maintenance"])")) << logLines().constData();
}

TEST_F(ProfileRefreshTest, SignedOutNothingLeavesTheProcess)
{
    refresh();
    // There is no completion to wait for, so the loop runs for a fixed time in which a stray
    // request could still arrive.
    orvel::testing::processEventsFor(300ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(outcome.has_value());
}

TEST_F(ProfileRefreshTest, AnAnswerForAnAccountThatSignedOutMeanwhileIsNotStored)
{
    store->login(QStringLiteral("abc"));
    server.answer(200, adaProfile);
    // Set before the refresh, so the answer can't arrive before the account changes.
    server.holdAnswers();
    refresh();
    // Once the request has reached the server it was sent for the first account, so the sign-out
    // below falls between request and answer.
    ASSERT_TRUE(orvel::testing::processEventsUntil([this] { return !server.requests().isEmpty(); }, 10s));
    store->logout();
    store->login(QStringLiteral("another-account"));
    server.releaseAnswers();
    ASSERT_TRUE(waitForCompletion());

    // The completion still runs, but the answer belongs to the account that signed out, so the new
    // account must not receive its e-mail.
    EXPECT_EQ(store->currentUser(), std::nullopt);
}

TEST_F(ProfileRefreshTest, AnAnswerAfterTheUpdaterIsGoneIsDropped)
{
    store->login(QStringLiteral("abc"));
    server.holdAnswers();
    refresh();
    ASSERT_TRUE(orvel::testing::processEventsUntil([this] { return !server.requests().isEmpty(); }, 10s));
    // Drops the fixture's reference while the request waits at the server, so the answer arrives
    // when the updater is gone.
    updater.reset();
    server.releaseAnswers();
    orvel::testing::processEventsFor(300ms);
    // The completion must not run at all, not even with a failure.
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(store->email(), std::nullopt);
}
