/*
 * Checks HTTPRequester against real loopback servers: which answers count as success, what is
 * sent, how redirects and cancels end, and when the HTTP module is loaded. The fixture's send
 * turns an asynchronous request into a plain call by running the event loop until the completion
 * has stored its outcome. Tests that act while a request is under way, or count completions, call
 * request themselves. The last tests need no server and compare the texts made from errors, one
 * for users and one for the log.
 */
#include "OrvelShared/cloud/HTTPRequester.h"

#include "Platform/network/HttpSession.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/QtWarnings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <mutex>
#include <thread>
#include <vector>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class HTTPRequesterTest : public ::testing::Test {
protected:
    // Sends and waits for the one outcome.
    Result<HTTPResponse, CloudError> send(const QUrl& url, HTTPMethod method = HTTPMethod::get,
                                          const HTTPRequester::HeaderFields& headers = {})
    {
        // The completion may run on the requester's thread while this one polls, so the outcome is
        // written and read under the lock. The wait keeps these locals, captured by reference, in
        // place for the completion.
        std::mutex mutex;
        std::optional<Result<HTTPResponse, CloudError>> outcome;
        requester.request(url, method, headers, std::nullopt, [&](Result<HTTPResponse, CloudError> result) {
            const std::lock_guard lock(mutex);
            outcome.emplace(std::move(result));
        });
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] {
            const std::lock_guard lock(mutex);
            return outcome.has_value();
        }, 10s));
        const std::lock_guard lock(mutex);
        // When the wait runs out, the caller gets a failure with code -1 rather than an empty
        // optional, so its own checks still have a result to report on.
        return outcome.value_or(Result<HTTPResponse, CloudError>::failure(URLError{-1, QStringLiteral("no answer")}));
    }

    orvel::testing::LoopbackHttpServer server;
    HTTPRequester requester{QStringLiteral("test.requester")};
};

} // namespace

TEST_F(HTTPRequesterTest, OnlyStatusesFrom200To299Succeed)
{
    struct Case {
        int status;
        QByteArray body;
        bool succeeds;
    };
    // The statuses sit on both sides of each edge: 199 and 300 just outside, 200 and 299 just
    // inside. 204 shows that a success needs no body, and 304 that an unchanged answer is still a
    // failure.
    for (const Case& example : {Case{199, "", false}, Case{200, "a", true}, Case{204, "", true}, Case{299, "b", true}, Case{300, "c", false},
                                Case{304, "", false}, Case{403, "d", false}, Case{500, "", false}}) {
        server.answer(example.status, example.body);
        const auto outcome = send(QUrl(server.baseURL() + QStringLiteral("/x")));
        if (example.succeeds) {
            ASSERT_TRUE(outcome.isSuccess()) << example.status;
            EXPECT_EQ(outcome.value(), (HTTPResponse{example.status, example.body}));
        } else {
            ASSERT_TRUE(outcome.isFailure()) << example.status;
            // A failure carries the body too, and an empty one counts as present: 500 is compared
            // with an empty byte array here, while the redirect tests below expect nullopt.
            EXPECT_EQ(outcome.error(), CloudError(HTTPError::badResponse(example.status, example.body))) << example.status;
        }
    }
}

TEST_F(HTTPRequesterTest, SendsTheMethodAndTheHeaderFieldsAsGiven)
{
    std::atomic<bool> done = false;
    // Two fields of one name are given in this order so that the second can be seen to replace the
    // first. Appending would have sent both values.
    requester.request(QUrl(server.baseURL() + QStringLiteral("/p")), HTTPMethod::patch, {{"X-One", "1"}, {"X-One", "2"}},
                      QByteArray("body"), [&](Result<HTTPResponse, CloudError>) { done = true; });
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return done.load(); }, 10s));
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "PATCH");
    EXPECT_EQ(request.headers.value("x-one"), "2") << "a field is set, not appended";
    EXPECT_EQ(request.body, "body");

    // send returns after the outcome is in, so the HEAD is the last request the server has
    // recorded.
    EXPECT_TRUE(send(QUrl(server.baseURL() + QStringLiteral("/h")), HTTPMethod::head).isSuccess());
    EXPECT_EQ(server.requests().last().method, "HEAD");
}

TEST_F(HTTPRequesterTest, AnAnswerWithoutHTTPStatusIsAnInvalidResponse)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local");
    // Closed before the request, so that the bytes are on disk when the URL is read.
    file.close();
    // Qt can read a file URL without any HTTP exchange, so the reply holds data but no status.
    // That has to end as invalidResponse, not as a badResponse with a made-up status.
    EXPECT_EQ(send(QUrl::fromLocalFile(file.fileName())).error(), CloudError(HTTPError::invalidResponse()));
}

// A server that redirects may not hand the account key to another one: a
// port of its own is another origin as much as another host is.
TEST_F(HTTPRequesterTest, TheAccountKeyFollowsARedirectOnlyWithinItsOrigin)
{
    using Answer = orvel::testing::LoopbackHttpServer::Answer;
    // Both servers are on the loopback host and differ by port, which is enough to make them
    // separate origins.
    orvel::testing::LoopbackHttpServer elsewhere;
    elsewhere.answer(200, "taken");
    struct Case {
        const char* name;
        HTTPRequester::HeaderFields headers;
        QString target;
        // What the first server sees and what the outcome is.
        int requestsHere;
        int requestsElsewhere;
        int status;
    };
    const HTTPRequester::HeaderFields key{{"Authorization", "ApiKey secret"}};
    // With the key, a redirect to the other server stops after 1 request here and 0 there, and the
    // 302 itself is the outcome. Within the origin /api leads on to /moved, so this server sees 2
    // and the outcome is 200. Without a key the other server may be reached: 1 here, 1 there, and
    // 200.
    for (const Case& example : {Case{"key to another origin", key, elsewhere.baseURL() + QStringLiteral("/stolen"), 1, 0, 302},
                                Case{"key within the origin", key, server.baseURL() + QStringLiteral("/moved"), 2, 0, 200},
                                Case{"no key to another origin", {}, elsewhere.baseURL() + QStringLiteral("/stolen"), 1, 1, 200}}) {
        SCOPED_TRACE(example.name);
        // Both servers keep their requests from case to case, so each case compares only what was
        // added since these counts.
        const qsizetype here = server.requests().size();
        const qsizetype away = elsewhere.requests().size();
        // "/moved" must answer 200, since redirecting it too would send the second case round in a
        // loop.
        server.answerWith([target = example.target.toUtf8()](const auto& request) {
            return request.path == "/moved" ? Answer{200, "moved"} : Answer{302, "", 0ms, target};
        });
        const auto outcome = send(QUrl(server.baseURL() + QStringLiteral("/api")), HTTPMethod::get, example.headers);
        EXPECT_EQ(server.requests().size() - here, example.requestsHere);
        EXPECT_EQ(elsewhere.requests().size() - away, example.requestsElsewhere);
        if (example.status == 200) {
            ASSERT_TRUE(outcome.isSuccess());
        } else {
            // The body of a redirect is no answer of the service.
            EXPECT_EQ(outcome.error(), CloudError(HTTPError::badResponse(example.status, std::nullopt)));
        }
    }
    // The case without a key did reach the other server, so this loop has a request to look at.
    for (const auto& request : elsewhere.requests())
        EXPECT_FALSE(request.headers.contains("authorization"));
}

// A redirect that leads back to itself, or on and on, is followed a few
// hops deep, not fifty: it ends as an unfollowed redirect, an answer that
// says nothing of the file, with or without the account key.
TEST_F(HTTPRequesterTest, ARedirectLoopIsFollowedAFewHopsAndEndsUnfollowed)
{
    using Answer = orvel::testing::LoopbackHttpServer::Answer;
    int hop = 0;
    server.answerWith([&](const auto&) {
        // The counter makes the targets alternate: /hop-1, /hop-0, /hop-1 and so on. Each redirect
        // names another address than the one before, yet the chain never ends. The count runs on
        // into the second round, where only its parity matters.
        ++hop;
        return Answer{302, "", 0ms, QByteArray("/hop-") + QByteArray::number(hop % 2)};
    });
    for (const HTTPRequester::HeaderFields& headers : {HTTPRequester::HeaderFields{}, HTTPRequester::HeaderFields{{"Authorization", "ApiKey k"}}}) {
        const qsizetype before = server.requests().size();
        const auto outcome = send(QUrl(server.baseURL() + QStringLiteral("/file.png")), HTTPMethod::head, headers);
        // Each hop once, or twice where Qt sends a request again on a
        // connection the server had closed: far from fifty either way.
        const qsizetype sent = server.requests().size() - before;
        // A single request would mean that the redirect was not followed at all.
        EXPECT_GT(sent, 1);
        // The + 1 is the first request, which comes before any redirect; the factor 2 allows for
        // each one being sent again.
        EXPECT_LE(sent, 2 * (HttpRequest::mostRedirects + 1));
        EXPECT_EQ(outcome.error(), CloudError(HTTPError::badResponse(302, std::nullopt)));
    }
}

TEST_F(HTTPRequesterTest, ACancelWhileTheAnswerIsAwaitedIsACancelledTask)
{
    // Set up before the request, so that it covers the whole exchange and the cancel.
    const orvel::testing::QtWarnings warnings;
    // The delay of two seconds keeps the request unanswered while the test cancels it.
    server.answerWith([](const auto&) { return orvel::testing::LoopbackHttpServer::Answer{200, "{}", 2s}; });
    std::atomic<int> completions = 0;
    std::optional<CloudError> error;
    const RequestHandle handle = requester.request(QUrl(server.baseURL()), HTTPMethod::get, {}, std::nullopt,
                                                   [&](Result<HTTPResponse, CloudError> result) {
                                                       // The error is stored before the atomic counter goes
                                                       // up. The test thread reads the error only after it
                                                       // has seen the counter at 1, so it needs no lock.
                                                       if (result.isFailure())
                                                           error = result.error();
                                                       ++completions;
                                                   });
    // Cancelling before the server has the request would test one that was perhaps never sent.
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return server.requests().size() == 1; }, 10s));
    handle.cancel();
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return completions == 1; }, 10s));
    EXPECT_EQ(error, CloudError(HTTPError::cancelledTask()));
    // Gives a wrongly repeated completion time to arrive before the count is checked again.
    orvel::testing::processEventsFor(300ms);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(warnings.lines(), QStringList()) << "a cancel is no fault";
}

// Run by the test below in a process of its own, which no request has
// loaded HTTP into before.
TEST_F(HTTPRequesterTest, DISABLED_TheFirstRequestLoadsHTTPChild)
{
    // On Linux this file lists what is mapped into the process, loaded libraries included. If it
    // can't be opened the answer is false, which the last check of this test would report.
    const auto httpModuleMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/OrvelHttp.so");
    };
    // Without this check the one at the end would prove nothing, as the module could have been
    // there from the start.
    EXPECT_FALSE(httpModuleMapped());

    QString closedBaseURL;
    {
        // The server lives only for this block. Its address stays well formed, but nothing listens
        // there afterwards, so the connection is refused.
        const orvel::testing::LoopbackHttpServer closed;
        closedBaseURL = closed.baseURL();
    }
    const auto outcome = send(QUrl(closedBaseURL + QStringLiteral("/x")));
    ASSERT_TRUE(outcome.isFailure());
    // get_if gives null when the error is of another kind, such as an HTTPError, so the pointer is
    // checked before its fields are read.
    const URLError* refused = std::get_if<URLError>(&outcome.error());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->code, 1) << "QNetworkReply::ConnectionRefusedError";
    EXPECT_FALSE(refused->description.isEmpty());
    // The module is loaded by sending, not by success: it is mapped although the request was
    // refused.
    EXPECT_TRUE(httpModuleMapped());
}

// HTTP and Qt Network stay out of the process until a request needs them;
// the network layer's own failures come through as they were.
TEST(HTTPRequesterModuleTest, TheFirstRequestLoadsHTTPAndNetworkFailuresArriveAsURLErrors)
{
    // The string has to keep matching the test above. gtest skips tests named DISABLED_ in an
    // ordinary run, so after a rename nothing else would run that one.
    const orvel::testing::ChildTest child = orvel::testing::ChildTest::run(
        QStringLiteral("HTTPRequesterTest.DISABLED_TheFirstRequestLoadsHTTPChild"), QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// Without the HTTP module a request fails as a network failure does: on the
// requester's thread, never inside the caller's call, where the completion
// could meet a lock the caller holds or a handle it has not stored yet.
TEST(HTTPRequesterWithoutModuleTest, ARequestFailsOnTheRequestersThreadWithTheReason)
{
    const QString reason = QStringLiteral("OrvelHttp.so: cannot open shared object file");
    // The second argument makes the HTTP session. This one always fails, and its reason must reach
    // the completion word for word.
    HTTPRequester requester(QStringLiteral("test.requester"), [&](const QString&) {
        return Result<std::unique_ptr<HttpSession>, QString>::failure(reason);
    });
    struct Completions {
        std::mutex mutex;
        std::vector<std::pair<std::thread::id, Result<HTTPResponse, CloudError>>> made;
    };
    // The completion holds a share of its own, so it has somewhere to write even if a failed
    // assertion ends the test before it runs.
    const auto completions = std::make_shared<Completions>();
    // Nothing needs to listen at this address, since without a session no connection is made.
    requester.request(QUrl(QStringLiteral("http://127.0.0.1:9/x")), HTTPMethod::get, {}, std::nullopt,
                      [completions](Result<HTTPResponse, CloudError> result) {
                          const std::lock_guard lock(completions->mutex);
                          completions->made.emplace_back(std::this_thread::get_id(), std::move(result));
                      });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] {
        const std::lock_guard lock(completions->mutex);
        return !completions->made.empty();
    }, 10s));
    // Held to the end of the test, because the names bound below refer into the vector.
    const std::lock_guard lock(completions->mutex);
    ASSERT_EQ(completions->made.size(), 1u);
    const auto& [thread, outcome] = completions->made.front();
    EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_TRUE(outcome.isFailure());
    EXPECT_EQ(outcome.error(), CloudError(URLError{HttpReply::unknownNetworkError, reason}));
}

TEST(HTTPErrorTest, DescriptionsGiveTheServicesMessageNeverTheStatusNorTheBody)
{
    struct Case {
        HTTPError error;
        QString description;
    };
    // A body gives a message only if it is a JSON object with a non-empty text under "error",
    // under "message", or under "message" inside "error". An empty "error" is passed over, so the
    // "Try later" row falls through to "message". A number, as in "error":7, is no text, and a
    // code alone is not shown, so both end as "Bad response".
    for (const Case& example : {
             Case{HTTPError::cancelledTask(), QStringLiteral("Request is cancelled")},
             Case{HTTPError::invalidResponse(), QStringLiteral("Invalid response")},
             Case{HTTPError::badResponse(500, std::nullopt), QStringLiteral("Bad response")},
             Case{HTTPError::badResponse(500, QByteArray()), QStringLiteral("Bad response")},
             Case{HTTPError::badResponse(500, "[1]"), QStringLiteral("Bad response")},
             Case{HTTPError::badResponse(500, "plain text"), QStringLiteral("Bad response")},
             Case{HTTPError::badResponse(500, R"({"error":"Quota reached"})"), QStringLiteral("Quota reached")},
             Case{HTTPError::badResponse(500, R"({"message":"Storage is full","code":3})"), QStringLiteral("Storage is full")},
             Case{HTTPError::badResponse(500, R"({"error":{"message":"Too large","code":3}})"), QStringLiteral("Too large")},
             Case{HTTPError::badResponse(500, R"({"error":"","message":"Try later"})"), QStringLiteral("Try later")},
             Case{HTTPError::badResponse(403, R"({"error":7,"code":"E1"})"), QStringLiteral("Bad response")},
             Case{HTTPError::badResponse(403, R"({"error":{"code":"E1"}})"), QStringLiteral("Bad response")},
         }) {
        EXPECT_EQ(example.error.localizedDescription(), example.description) << example.description.toStdString();
    }
}

TEST(HTTPErrorTest, TheLogKeepsTheStatusAndTheBodyAsSent)
{
    const QByteArray body = R"({"error":7,"code":"E1"})";
    // The same body yields just "Bad response" in the test above; the log line keeps it whole,
    // with the status.
    EXPECT_EQ(logDescription(CloudError(HTTPError::badResponse(403, body))),
              QStringLiteral("Bad response (status 403, body: ") + QString::fromUtf8(body) + QLatin1Char(')'));
    // A missing body is written as "none".
    EXPECT_EQ(logDescription(CloudError(HTTPError::badResponse(500, std::nullopt))),
              QStringLiteral("Bad response (status 500, body: none)"));
    EXPECT_EQ(logDescription(CloudError(HTTPError::cancelledTask())), QStringLiteral("Request is cancelled"));
    // A network failure logs its description alone; the code 99 does not appear.
    EXPECT_EQ(logDescription(CloudError(URLError{99, QStringLiteral("Host not found")})), QStringLiteral("Host not found"));
}
