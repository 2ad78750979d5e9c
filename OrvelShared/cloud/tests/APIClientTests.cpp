/*
 * Drives the cloud API client against a loopback HTTP server and checks both ends: the requests
 * the server received, and the result, count and thread of the completions. A typical test sets
 * the server's answer and the account first, then sends a request with a collector as its
 * completion, waits for the count to rise and only then looks at the first result. Completions may
 * come on another thread, so the collectors lock and the hand-written ones publish through an
 * atomic flag. Where nothing may happen, the test lets events run for a while and then counts.
 */
#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/ProfileResponse.h"
#include "OrvelShared/cloud/UploadModels.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <atomic>
#include <mutex>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// Collects the completions of one request, from whatever thread.
template<class Response>
class Outcomes {
public:
    // The callback holds a bare pointer to this collector, so the collector must live for as long
    // as an answer can still come.
    std::function<void(Result<Response, CloudError>)> completion()
    {
        return [this](Result<Response, CloudError> result) {
            const std::lock_guard lock(m_mutex);
            m_results.push_back(std::move(result));
            // Asked here because only the callback itself knows its thread. Both pushes happen
            // under one lock, so a reader that sees a count of 1 also finds the thread of that
            // result.
            m_onMainThread.push_back(MainQueue::isMainThread());
        };
    }
    int count() const
    {
        const std::lock_guard lock(m_mutex);
        return int(m_results.size());
    }
    // Returns a copy, which stays valid once the lock is gone. The list must not be empty: wait
    // for or assert the count before calling this.
    Result<Response, CloudError> first() const
    {
        const std::lock_guard lock(m_mutex);
        return m_results.front();
    }
    bool firstOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread.front();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::vector<Result<Response, CloudError>> m_results;
    std::vector<bool> m_onMainThread;
};

class APIClientTest : public orvel::testing::CloudTest {
protected:
    // The caller keeps the client for as long as it wants an answer, since a client that goes
    // takes its pending completions with it. A temporary is enough only where the call ends before
    // it returns.
    std::shared_ptr<APIManager> client(const QString& baseURL) { return std::make_shared<APIManager>(baseURL); }
};

} // namespace

TEST_F(APIClientTest, EveryMethodCarriesTheAccountKeyAndTheJsonContentType)
{
    const auto api = client(server.baseURL());
    Outcomes<ProfileResponse> profile;
    Outcomes<CompleteUploadResponse> started;
    ASSERT_TRUE(api->get<ProfileResponse>(Endpoint::me(), profile.completion()));
    // The first answer is awaited before the second request goes, which fixes the order: index 0
    // below is the GET, index 1 the POST.
    ASSERT_TRUE(waitFor([&] { return profile.count() == 1; }));
    // Only the arrival of an outcome is counted, success or failure, so the response type need not
    // be the start call's own.
    ASSERT_TRUE(api->post<CompleteUploadResponse>(StartUploadRequest{QStringLiteral("image/png"), 42, QStringLiteral("m.png")},
                                                  Endpoint::start(), started.completion()));
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));

    // Asserted rather than expected, since the lines below index both requests.
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.headers.value("authorization"), "ApiKey K") << request.method.constData();
        EXPECT_EQ(request.headers.value("content-type"), "application/json") << request.method.constData();
    }
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/api/v1/profile/me");
    EXPECT_EQ(server.requests()[0].body, "");
    EXPECT_EQ(server.requests()[1].method, "POST");
    EXPECT_EQ(server.requests()[1].path, "/api/v1/upload/start");
    // Compared as text, so the order of the members and the absence of blanks are checked as well.
    EXPECT_EQ(server.requests()[1].body, R"({"content_type":"image/png","file_size":42,"key":"m.png"})");
}

TEST_F(APIClientTest, TheKeyIsSentByteForByte)
{
    accountStore->login(QStringLiteral("  a+b/c=ü "));
    const auto api = client(server.baseURL());
    Outcomes<CompleteUploadResponse> outcome;
    api->get<CompleteUploadResponse>(Endpoint::me(), outcome.completion());
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));
    // The key's two leading blanks follow the one after the scheme, which makes three inside the
    // value, and these survive. Its trailing blank ends the header and is lost. The ü arrives as
    // its two UTF-8 bytes, C3 BC.
    EXPECT_EQ(server.requests().first().headers.value("authorization"), QByteArray("ApiKey   a+b/c=\xC3\xBC"))
        << "the header's own surrounding blanks are not part of the value";
}

TEST_F(APIClientTest, AddressesFollowTheBaseAsGiven)
{
    struct Case {
        QString base;
        Endpoint endpoint;
        QString address;
    };
    for (const Case& example : {
             // The path is put after the base without tidying: a base ending in a slash yields a
             // double slash, and a base with port 8 and path /x keeps both.
             Case{QStringLiteral("https://h.example"), Endpoint::custom(QStringLiteral("a/b")), QStringLiteral("https://h.example/api/v1/a/b")},
             Case{QStringLiteral("https://h.example/"), Endpoint::me(), QStringLiteral("https://h.example//api/v1/profile/me")},
             Case{QStringLiteral("http://h.example:8/x"), Endpoint::delete_(), QStringLiteral("http://h.example:8/x/api/v1/upload/delete")},
             Case{QStringLiteral("https://h.example"), Endpoint::complete(), QStringLiteral("https://h.example/api/v1/upload/complete")},
         }) {
        const std::optional<QUrl> url = client(example.base)->endpointURL(example.endpoint);
        ASSERT_TRUE(url.has_value()) << example.base.toStdString();
        EXPECT_EQ(url->toString(), example.address);
    }
}

TEST_F(APIClientTest, SignedOutTheCompletionRunsBeforeTheCallReturnsAndNothingIsSent)
{
    accountStore->logout();
    const auto api = client(server.baseURL());
    Outcomes<ProfileResponse> outcome;
    const RequestHandle handle = api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    EXPECT_FALSE(handle);
    // Asserted without a wait: the completion has to have run inside the call, on the caller's
    // thread, which is the main thread here.
    ASSERT_EQ(outcome.count(), 1);
    EXPECT_EQ(outcome.first().error(), CloudError(UserAccountStoreError::missingAuthToken));
    EXPECT_TRUE(outcome.firstOnMainThread());
    // A request sent by mistake would need time to reach the server, so the count is taken only
    // after a pause.
    orvel::testing::processEventsFor(200ms);
    EXPECT_EQ(server.startedRequestCount(), 0);
}

TEST_F(APIClientTest, AnInvalidBaseIsAnInvalidURLNotAMissingKey)
{
    // An empty base, a text that is no address, and a well-formed address whose scheme is not a
    // web one.
    for (const QString& base : {QString(), QStringLiteral("not a url"), QStringLiteral("file:///tmp")}) {
        Outcomes<ProfileResponse> outcome;
        EXPECT_FALSE(client(base)->get<ProfileResponse>(Endpoint::me(), outcome.completion()));
        ASSERT_EQ(outcome.count(), 1);
        // Kept in a local because get_if returns a pointer into it; a pointer into the temporary
        // result would dangle.
        const CloudError cloudError = outcome.first().error();
        const APIError* error = std::get_if<APIError>(&cloudError);
        ASSERT_NE(error, nullptr) << base.toStdString();
        EXPECT_EQ(error->kind, APIError::Kind::invalidURL);
    }
}

namespace {

struct AnswerCase {
    // Becomes the last part of the test's name, where the test framework takes letters, digits and
    // underscores but no blanks.
    const char* name;
    // Also selects which request is sent and which response type is decoded.
    Endpoint endpoint;
    int status;
    QByteArray body;
    // What the completion receives: nullopt for success.
    std::optional<CloudError> error;
};

// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const AnswerCase& example, std::ostream* stream)
{
    *stream << example.name;
}

class APIAnswerTest : public APIClientTest, public ::testing::WithParamInterface<AnswerCase> {};

// Looks at the kind alone, so a table row need not foresee the detail the decoder gives.
bool isSchemaMismatch(const CloudError& error)
{
    const APIError* apiError = std::get_if<APIError>(&error);
    return apiError && apiError->kind == APIError::Kind::schemaMismatch;
}

// Marks the table rows that expect a mismatch with any detail; the test compares a row with this
// value to choose the looser check.
const APIError mismatch = APIError::schemaMismatch({});

} // namespace

// Each endpoint expects its own response type; the outcome follows the answer.
TEST_P(APIAnswerTest, TheAnswerDecidesTheOutcome)
{
    const AnswerCase& example = GetParam();
    server.answer(example.status, example.body);
    const auto api = client(server.baseURL());
    std::optional<CloudError> error;
    std::atomic<bool> done = false;
    // The error is stored before the flag is raised, and the test reads it only after seeing the
    // flag. That order is what makes the plain optional readable from the test's thread.
    auto record = [&](const std::optional<CloudError>& outcome) {
        error = outcome;
        done = true;
    };
    if (example.endpoint == Endpoint::me()) {
        api->get<ProfileResponse>(example.endpoint, [&](Result<ProfileResponse, CloudError> result) {
            record(result ? std::nullopt : std::optional(result.error()));
        });
    } else if (example.endpoint == Endpoint::start()) {
        api->post<StartUploadResponse>(StartUploadRequest{}, example.endpoint, [&](Result<StartUploadResponse, CloudError> result) {
            record(result ? std::nullopt : std::optional(result.error()));
        });
    } else {
        // Takes the complete endpoint as well as delete, both with delete's request and response
        // types.
        api->post<DeleteUploadResponse>(DeleteUploadRequest{QStringLiteral("k")}, example.endpoint,
                                        [&](Result<DeleteUploadResponse, CloudError> result) {
                                            record(result ? std::nullopt : std::optional(result.error()));
                                        });
    }
    // The callbacks refer to locals of this test, so it has to see the flag before it goes on.
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    if (!example.error) {
        // The message is built only when the expectation fails, so the error is dereferenced only
        // when there is one.
        EXPECT_FALSE(error.has_value()) << localizedDescription(*error).toStdString();
    } else if (*example.error == CloudError(mismatch)) {
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(isSchemaMismatch(*error)) << localizedDescription(*error).toStdString();
    } else {
        // Whole values are compared: the row with the body's error "x" needs that very text, and a
        // success, being nullopt, fails.
        EXPECT_EQ(error, example.error);
    }
}

// The body counts along with the status: 403 with an errors list gives those errors, while 403
// with no body and 500 with an empty object are both mismatches. An empty 200 is a success where
// the delete response is expected but a mismatch for start and profile. The unknown member x in
// the start answer does no harm.
INSTANTIATE_TEST_SUITE_P(Answers, APIAnswerTest, ::testing::Values(
    AnswerCase{"ErrorsBody", Endpoint::start(), 403, R"({"errors":["x"]})", APIError::fromErrors({QStringLiteral("x")})},
    AnswerCase{"EmptyErrorBody", Endpoint::start(), 403, "", mismatch},
    AnswerCase{"ErrorBodyWithoutErrors", Endpoint::start(), 500, "{}", mismatch},
    AnswerCase{"EmptyStartAnswer", Endpoint::start(), 200, "", mismatch},
    AnswerCase{"StartAnswer", Endpoint::start(), 200, R"({"key":"k","signed_put":"https://h/p","x":1})", std::nullopt},
    AnswerCase{"EmptyCompleteAnswer", Endpoint::complete(), 200, "", std::nullopt},
    AnswerCase{"EmptyDeleteAnswer", Endpoint::delete_(), 200, "", std::nullopt},
    AnswerCase{"BareTrueToDelete", Endpoint::delete_(), 200, "true", std::nullopt},
    AnswerCase{"TextToDelete", Endpoint::delete_(), 200, "deleted", mismatch},
    AnswerCase{"NoContentToDelete", Endpoint::delete_(), 204, "", std::nullopt},
    AnswerCase{"EmptyProfile", Endpoint::me(), 200, "", mismatch},
    AnswerCase{"NotJsonProfile", Endpoint::me(), 200, "<html>", mismatch},
    AnswerCase{"Profile", Endpoint::me(), 200,
               R"({"email":"a@b","is_active":true,"is_email_confirmed":false,"is_quentan":false})", std::nullopt}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return param.param.name; });

TEST_F(APIClientTest, AProfileDecodesEveryMember)
{
    server.answer(200, R"({"email":"a@b.org","is_active":true,"is_email_confirmed":false,"is_quentan":true,"name":"A"})");
    const auto api = client(server.baseURL());
    Outcomes<ProfileResponse> outcome;
    api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));
    ASSERT_TRUE(outcome.first().isSuccess());
    // The three flags alternate, so the middle one read from a neighbour's member would show. The
    // name in the answer is extra to the four values compared.
    EXPECT_EQ(outcome.first().value(), (ProfileResponse{QStringLiteral("a@b.org"), true, false, true}));
    // An answer from the network is delivered off the main thread, unlike the signed-out failure,
    // which comes within the call.
    EXPECT_FALSE(outcome.firstOnMainThread());
}

TEST_F(APIClientTest, ACancelledRequestEndsInOneCancellation)
{
    server.holdAnswers();
    const auto api = client(server.baseURL());
    Outcomes<ProfileResponse> outcome;
    const RequestHandle handle = api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    // The cancel has to meet a request already under way, so the server must have received it
    // first.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    handle.cancel();
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));
    EXPECT_EQ(outcome.first().error(), CloudError(HTTPError::cancelledTask()));
    // Now both a late answer and a second cancel get their chance to complete the request again;
    // the count must stay at 1.
    server.releaseAnswers();
    handle.cancel();
    orvel::testing::processEventsFor(300ms);
    EXPECT_EQ(outcome.count(), 1);
}

TEST_F(APIClientTest, ACancelBeforeTheRequestLeavesSendsNothing)
{
    const auto api = client(server.baseURL());
    Outcomes<ProfileResponse> outcome;
    // Cancelled through the returned handle at once, before the test waits for anything. The
    // completion is still owed its one cancellation.
    api->get<ProfileResponse>(Endpoint::me(), outcome.completion()).cancel();
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));
    EXPECT_EQ(outcome.first().error(), CloudError(HTTPError::cancelledTask()));
    orvel::testing::processEventsFor(200ms);
    EXPECT_EQ(server.startedRequestCount(), 0);
}

// A service that sends the client elsewhere gets no key there: the request
// ends as the redirect's bad response, and the log names the status only.
TEST_F(APIClientTest, ARedirectToAnotherServerEndsTheRequestWithoutTheKey)
{
    accountStore->login(QStringLiteral("s3cr3tkey"));
    orvel::testing::LoopbackHttpServer elsewhere;
    // A redirect with the other server's address as its target, answered without delay.
    server.answerWith([target = elsewhere.baseURL().toUtf8()](const Request&) { return Answer{302, "{}", 0ms, target + "/me"}; });
    Outcomes<ProfileResponse> outcome;
    const auto api = client(server.baseURL());
    api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));

    EXPECT_EQ(outcome.first().error(), CloudError(HTTPError::badResponse(302, std::nullopt)));
    // Stronger than a missing key: the other server received no request at all.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    const QString lines = log->lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("/api/v1/profile/me"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("302"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("s3cr3tkey"))) << lines.toStdString();
}

TEST_F(APIClientTest, AnUnreachableServiceIsTheNetworkError)
{
    QString unreachable;
    {
        // Lives only for this block, so the address was a real one but nobody listens there by the
        // time it is used.
        orvel::testing::LoopbackHttpServer closed;
        unreachable = closed.baseURL();
    }
    Outcomes<ProfileResponse> outcome;
    const auto api = client(unreachable);
    api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    ASSERT_TRUE(waitFor([&] { return outcome.count() == 1; }));
    // Only the type of the error is checked, not which network failure it was.
    EXPECT_TRUE(std::holds_alternative<URLError>(outcome.first().error()));
}

// A service may hold a delete and carry it out as it answers: the delete
// waits for that answer past the bound of the other requests, which tells
// surely whether the file went, where a start held as long fails.
TEST_F(APIClientTest, ADeleteWaitsForAHeldAnswerPastTheOtherRequestsBound)
{
    server.answerWith([](const Request&) { return Answer{200, "{}", 1200ms}; });
    // The bound is 400 ms for ordinary requests and 5 s for deletes. With each answer held for
    // 1200 ms, the complete call runs out of time and the delete still gets its answer.
    const auto api = std::make_shared<APIManager>(server.baseURL(), 400ms, 5s);
    Outcomes<DeleteUploadResponse> deleted;
    Outcomes<CompleteUploadResponse> completed;
    api->post<DeleteUploadResponse>(DeleteUploadRequest{QStringLiteral("held.png")}, Endpoint::delete_(), deleted.completion());
    api->post<CompleteUploadResponse>(CompleteUploadRequest{QStringLiteral("held.png")}, Endpoint::complete(), completed.completion());
    ASSERT_TRUE(waitFor([&] { return deleted.count() == 1 && completed.count() == 1; }));
    EXPECT_TRUE(deleted.first().isSuccess());
    EXPECT_TRUE(completed.first().isFailure());
}

TEST_F(APIClientTest, AnAnswerAfterTheClientIsGoneIsDropped)
{
    server.holdAnswers();
    std::shared_ptr<APIManager> api = client(server.baseURL());
    Outcomes<ProfileResponse> outcome;
    api->get<ProfileResponse>(Endpoint::me(), outcome.completion());
    // Makes sure the request is in flight when the client goes; otherwise the test could pass
    // without an answer to drop.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    api.reset();
    server.releaseAnswers();
    orvel::testing::processEventsFor(300ms);
    // No outcome of any kind, not even a cancellation: whoever releases the client early hears
    // nothing more.
    EXPECT_EQ(outcome.count(), 0);
}
