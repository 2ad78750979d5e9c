#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/ProfileUpdater.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"
#include "Platform/testing/SecretServiceDaemon.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/LoopbackHttpServer.h"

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
        ASSERT_TRUE(bus.isRunning());
        bus.makeSessionBus();
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerType<EnvironmentHelperService, EnvironmentHelperManager>(QStringLiteral("environmentHelperService"));
        container.registerService<LogService>(QStringLiteral("logService"), [] { return std::make_shared<shared::Log>(); });
        container.registerType<UserAccountStoreService, UserAccountStore>(QStringLiteral("userAccountStoreService"));
        const QString baseURL = server.baseURL();
        container.registerService<APIService>(QStringLiteral("apiService"),
                                              [baseURL] { return std::make_shared<APIManager>(baseURL); });
        store = std::dynamic_pointer_cast<UserAccountStore>(
            container.resolve<UserAccountStoreService>(QStringLiteral("userAccountStoreService")));
        updater = std::make_shared<ProfileUpdater>();
    }
    void TearDown() override
    {
        updater.reset();
        store.reset();
        ServiceContainer::shared().removeAll();
    }

    // Starts a refresh whose completion records its result and what the store held then.
    void refresh()
    {
        updater->updateProfileIfNeeded([this](Result<ProfileResponse, APIError> result) {
            completedOnMainThread = MainQueue::isMainThread();
            emailAtCompletion = store->email();
            outcome.emplace(std::move(result));
        });
    }

    bool waitForCompletion() { return orvel::testing::processEventsUntil([this] { return outcome.has_value(); }, 10s); }

    QByteArray logLines() const { return fileContents(LogWriter::defaultFilePath()); }

    QList<QByteArray> errorLines() const
    {
        QList<QByteArray> lines = logLines().split('\n');
        lines.removeIf([](const QByteArray& line) { return !line.startsWith("\xE2\x9D\xA4"); });
        return lines;
    }

    orvel::testing::PrivateSessionBus bus;
    orvel::testing::LoopbackHttpServer server;
    std::shared_ptr<UserAccountStore> store;
    std::shared_ptr<ProfileUpdater> updater;
    std::optional<Result<ProfileResponse, APIError>> outcome;
    std::optional<QString> emailAtCompletion;
    bool completedOnMainThread = false;
};

struct FailingAnswer {
    const char* name;
    int status;
    QByteArray body;
    APIError::Kind kind;
};

void PrintTo(const FailingAnswer& answer, std::ostream* stream)
{
    *stream << answer.name;
}

class FailedProfileRefreshTest : public ProfileRefreshTest, public ::testing::WithParamInterface<FailingAnswer> {};

} // namespace

TEST_F(ProfileRefreshTest, AsksForTheProfileWithTheAccountKeyAndStoresTheEmail)
{
    store->login(QStringLiteral("abc"));
    store->setEmail(QStringLiteral("old@example.org"));
    server.answer(200, R"({"email": "ada@example.org", "name": "Ada"})");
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
    EXPECT_EQ(outcome->error().kind, GetParam().kind);
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_EQ(store->email(), QStringLiteral("old@example.org"));

    const QString description = outcome->error().localizedDescription();
    const QByteArray expectedLine = "\xE2\x9D\xA4\xEF\xB8\x8F " + description.toUtf8() + ", [\"Error update profile\": \""
        + description.toUtf8() + "\"]";
    EXPECT_EQ(errorLines(), QList<QByteArray>{expectedLine});
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedProfileRefreshTest, ::testing::Values(
    FailingAnswer{"ServerError", 500, "{}", APIError::Kind::httpStatus},
    FailingAnswer{"Unauthorised", 401, R"({"email": "other@example.org"})", APIError::Kind::httpStatus},
    FailingAnswer{"NotJson", 200, "<html>", APIError::Kind::decoding},
    FailingAnswer{"NoEmail", 200, R"({"name": "Ada"})", APIError::Kind::decoding}),
    [](const ::testing::TestParamInfo<FailingAnswer>& param) { return param.param.name; });

TEST_F(ProfileRefreshTest, TheServerErrorLineNamesItsStatus)
{
    qputenv("ORVEL_DEBUG", "1");
    store->login(QStringLiteral("abc"));
    server.answer(500, "{}");
    refresh();
    ASSERT_TRUE(waitForCompletion());
    EXPECT_TRUE(logLines().contains(R"(["Error update profile": "The service answered with status 500"])")) << logLines().constData();
}

TEST_F(ProfileRefreshTest, SignedOutNothingLeavesTheProcess)
{
    refresh();
    orvel::testing::processEventsFor(300ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(outcome.has_value());
}

TEST_F(ProfileRefreshTest, AnAnswerForAnAccountThatSignedOutMeanwhileIsNotStored)
{
    store->login(QStringLiteral("abc"));
    server.answer(200, R"({"email": "ada@example.org"})");
    server.holdAnswers();
    refresh();
    ASSERT_TRUE(orvel::testing::processEventsUntil([this] { return !server.requests().isEmpty(); }, 10s));
    store->logout();
    store->login(QStringLiteral("another-account"));
    server.releaseAnswers();
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(store->currentUser(), std::nullopt);
}

TEST_F(ProfileRefreshTest, AnAnswerAfterTheUpdaterIsGoneIsDropped)
{
    store->login(QStringLiteral("abc"));
    server.holdAnswers();
    refresh();
    ASSERT_TRUE(orvel::testing::processEventsUntil([this] { return !server.requests().isEmpty(); }, 10s));
    updater.reset();
    server.releaseAnswers();
    orvel::testing::processEventsFor(300ms);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(store->email(), std::nullopt);
}

TEST_F(ProfileRefreshTest, WithoutAKeyTheClientAnswersAtOnceOnTheCallingThread)
{
    APIManager client(server.baseURL());
    std::optional<Result<QByteArray, APIError>> answer;
    EXPECT_FALSE(client.get(Endpoint::me(), [&](Result<QByteArray, APIError> result) { answer.emplace(result); }));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error(), APIError::missingAuthToken());
    orvel::testing::processEventsFor(100ms);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ProfileRefreshTest, AnEmptyBaseUrlFormsNoRequest)
{
    store->login(QStringLiteral("abc"));
    APIManager client(QString{});
    std::optional<Result<QByteArray, APIError>> answer;
    EXPECT_FALSE(client.get(Endpoint::me(), [&](Result<QByteArray, APIError> result) { answer.emplace(result); }));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error().kind, APIError::Kind::invalidURL);
}

TEST_F(ProfileRefreshTest, AnswersArriveOffTheMainThread)
{
    store->login(QStringLiteral("abc"));
    APIManager client(server.baseURL());
    std::atomic<int> answeredOnMainThread = -1;
    std::atomic<bool> answered = false;
    ASSERT_TRUE(client.get(Endpoint::custom(QStringLiteral("upload/start")), [&](Result<QByteArray, APIError> result) {
        answeredOnMainThread = MainQueue::isMainThread();
        answered = result.isSuccess();
    }));
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return answeredOnMainThread != -1; }, 10s));
    EXPECT_EQ(answeredOnMainThread, 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(server.requests().first().path, "/api/v1/upload/start");
}

TEST_F(ProfileRefreshTest, AServiceThatCannotBeReachedIsATransportError)
{
    store->login(QStringLiteral("abc"));
    QString unreachable;
    {
        orvel::testing::LoopbackHttpServer closed;
        unreachable = closed.baseURL();
    }
    APIManager client(unreachable);
    std::atomic<bool> done = false;
    std::optional<APIError> error;
    client.get(Endpoint::me(), [&](Result<QByteArray, APIError> result) {
        if (result.isFailure())
            error = result.error();
        done = true;
    });
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return done.load(); }, 10s));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, APIError::Kind::transport);
}
