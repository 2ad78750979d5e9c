/*
 * Follows single-file uploads through start, PUT and complete against a test server, and checks
 * requests, events and progress when they succeed, fail, wait or are cancelled. The fixture's
 * screenshotTask writes a file, gathers its components and attaches the current recorder; the
 * queue then runs the task while waitForEnd keeps the event loop going. A service that has
 * answered the start knows the upload, so a failure or cancel after that must be followed by a
 * delete. Held answers, slow reading and a small receive buffer fix the moment at which a test
 * looks.
 */
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadSingleFileTask.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include "Platform/testing/EventLoop.h"

#include <QImage>

#include <future>
#include <limits>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class UploadTaskTest : public orvel::testing::CloudTest {
protected:
    // A screenshot's upload task with the events recorded.
    std::shared_ptr<UploadSingleCaptureTask> screenshotTask(const QString& name, const QByteArray& bytes)
    {
        // The file is written before its components are gathered, because the key is the MD5 of
        // its content and the size is read from disk.
        const auto shot = std::make_shared<Screenshot>(writeFile(name, bytes));
        const auto components = UploadTaskComponents::components(*shot, ShareResourceType::screenshot(), ShareURLHelper(), LocalFilesManager());
        EXPECT_TRUE(components.isSuccess());
        auto task = std::make_shared<UploadSingleCaptureTask>(shot, components.value());
        task->setDelegate(events);
        return task;
    }
    // Reads the member when called, so it follows the recorder that was assigned last.
    bool waitForEnd() { return waitFor([this] { return events->ended(); }); }

    std::shared_ptr<orvel::testing::UploadEvents> events = std::make_shared<orvel::testing::UploadEvents>();
    // Declared after events and therefore destroyed before it: the queue ends while the fixture
    // still holds the recorder.
    UploadQueue queue;
};

} // namespace

TEST_F(UploadTaskTest, APngGoesUpInThreeStepsAndFinishesAfterTheCompleteCall)
{
    serveUploads();
    const QByteArray bytes = orvel::testing::pngBytes(QSize(64, 48), Qt::darkCyan);
    const QString key = md5(bytes) + QStringLiteral(".png");
    const auto task = screenshotTask(QStringLiteral("Screen Shot 2024-03-05 at 2.07.09 PM.png"), bytes);
    EXPECT_EQ(task->fileSize(), bytes.size());
    queue.addUploadTask(task);
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(protocol(), (QStringList{"POST start " + key, "PUT " + key, "POST complete " + key}));
    const auto& requests = server.requests();
    // The comparison is on exact bytes: compact JSON with its keys in alphabetical order and the
    // size as a number, not as text.
    EXPECT_EQ(requests[0].body, QStringLiteral(R"({"content_type":"image/png","file_size":%1,"key":"%2"})").arg(bytes.size()).arg(key).toUtf8());
    EXPECT_EQ(requests[1].headers.value("content-type"), "image/png");
    // The user's file name travels in this header alone; the key in the address is built from the
    // content.
    EXPECT_EQ(requests[1].headers.value("content-disposition"), R"(inline; filename="Screen Shot 2024-03-05 at 2.07.09 PM.png")");
    EXPECT_FALSE(requests[1].headers.contains("authorization")) << "the signed address is the PUT's only credential";
    EXPECT_EQ(requests[1].body, bytes);
    EXPECT_EQ(requests[2].body, QStringLiteral(R"({"key":"%1"})").arg(key).toUtf8());

    // The end is told once, after the complete call, with the file's size in bytes.
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("finished %1").arg(bytes.size())}));
    const QList<double> progress = events->progress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](double value) { return value >= 0 && value <= 1; }));
}

TEST_F(UploadTaskTest, FailuresOfAnyStepEndTheUploadWithTheirError)
{
    // A row names the path that fails, the answer given there, the error the delegate must hear
    // and the requests expected in total.
    struct Case {
        const char* name;
        QByteArray failingPath;
        Answer answer;
        CloudError error;
        // The steps sent, then the delete of an upload the service knows.
        QStringList requests;
    };
    const Case cases[] = {
        {"StartRefused", "/api/v1/upload/start", {403, R"({"errors":["x"]})"}, APIError::fromErrors({QStringLiteral("x")}), {"POST start"}},
        {"PutRefused", "/put/", {403, "<Error>denied</Error>"}, HTTPError::badResponse(403, "<Error>denied</Error>"), {"POST start", "PUT", "POST delete"}},
        {"CompleteRefused", "/api/v1/upload/complete", {500, R"({"errors":["late"]})"}, APIError::fromErrors({QStringLiteral("late")}),
         {"POST start", "PUT", "POST complete", "POST delete"}},
    };
    for (const Case& example : cases) {
        // An empty result leaves a request to the usual answer, so the steps before the failing
        // one succeed.
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.path.startsWith(example.failingPath))
                return example.answer;
            return std::nullopt;
        });
        events = std::make_shared<orvel::testing::UploadEvents>();
        const int before = server.requests().size();
        // The case's name serves as the file's content too, so the cases have different keys.
        queue.addUploadTask(screenshotTask(QStringLiteral("%1.png").arg(example.name), example.name));
        ASSERT_TRUE(waitForEnd()) << example.name;
        EXPECT_EQ(events->error(), example.error) << example.name;
        // One start and one failure: a failing delete or a late answer must not add a second
        // ending.
        EXPECT_EQ(events->outcomes().size(), 2) << example.name;
        // The delete may follow the failure event, and a wrong further step would come late as
        // well; both get time to arrive.
        orvel::testing::processEventsFor(100ms);
        QStringList sent;
        // Cuts off the last word, the key: "POST start k.png" becomes "POST start", and "PUT
        // k.png" becomes "PUT".
        for (const QString& line : protocol().mid(before))
            sent.append(line.section(QLatin1Char(' '), 0, -2));
        // A refused start leaves nothing to take back, so it is the one case without a delete.
        EXPECT_EQ(sent, example.requests) << example.name << ": no step follows a failure";
    }
}

TEST_F(UploadTaskTest, OnlySecureOrLoopbackAddressesTakeTheFile)
{
    // The target of the first address below. If the PUT were carried out on a local file address,
    // this file would appear.
    const QString written = folder.filePath(QStringLiteral("written-by-put"));
    // A local file, FTP even though it is on loopback, plain HTTP to another host, and a data
    // address: the scheme and the host both count.
    for (const QString& signedPut : {QUrl::fromLocalFile(written).toString(), QStringLiteral("ftp://127.0.0.1:%1/x").arg(QUrl(server.baseURL()).port()),
                                     QStringLiteral("http://example.org/x"), QStringLiteral("data:,x")}) {
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            // The start succeeds with the service's usual fields, and only the address it hands
            // out is unsuitable, so the refusal must come from the task itself.
            if (request.path == "/api/v1/upload/start")
                return Answer{200, QJsonDocument(QJsonObject{{"key", keyOf(request)}, {"signed_put", signedPut}}).toJson()};
            return std::nullopt;
        });
        events = std::make_shared<orvel::testing::UploadEvents>();
        const int before = server.requests().size();
        queue.addUploadTask(screenshotTask(QStringLiteral("shot.png"), "bytes"));
        ASSERT_TRUE(waitForEnd()) << signedPut.toStdString();
        const auto error = events->error();
        ASSERT_TRUE(error.has_value()) << signedPut.toStdString();
        // Asserted first, because std::get throws when the variant holds another kind of error.
        ASSERT_TRUE(std::holds_alternative<UploadTaskError>(*error));
        EXPECT_EQ(std::get<UploadTaskError>(*error).kind, UploadTaskError::Kind::unsafeUploadAddress);
        // The delete may come after the failure was told, so the second request is waited for.
        EXPECT_TRUE(waitFor([&] { return server.requests().size() - before == 2; }));
        EXPECT_EQ(protocol().mid(before), (QStringList{"POST start " + md5("bytes") + ".png", "POST delete " + md5("bytes") + ".png"}))
            << "no PUT; the upload the service started is deleted";
        // The protocol shows only what reached the server; this covers the address that would have
        // bypassed it.
        EXPECT_FALSE(QFile::exists(written));
    }
}

TEST_F(UploadTaskTest, FileNamesCannotBreakTheDispositionHeader)
{
    struct Case {
        QString name;
        QByteArray header;
    };
    for (const Case& example : {
             // A plain name needs the quoted form alone. In the others, quotes and backslashes are
             // escaped, Ü is reduced to U and the line break is dropped, while filename* keeps the
             // exact name as percent-encoded UTF-8: Ü becomes %C3%9C, and CR LF becomes %0D%0A. A
             // raw line break would end the header and begin a new one.
             Case{QStringLiteral("Shot 1.png"), R"(inline; filename="Shot 1.png")"},
             Case{QStringLiteral(R"(a"b.png)"), R"(inline; filename="a\"b.png"; filename*=UTF-8''a%22b.png)"},
             Case{QStringLiteral(R"(a\b.png)"), R"(inline; filename="a\\b.png"; filename*=UTF-8''a%5Cb.png)"},
             Case{QStringLiteral("Übersicht.png"), R"(inline; filename="Ubersicht.png"; filename*=UTF-8''%C3%9Cbersicht.png)"},
             Case{QStringLiteral("a\r\nX-Evil: 1.png"), R"(inline; filename="aX-Evil: 1.png"; filename*=UTF-8''a%0D%0AX-Evil%3A%201.png)"},
         }) {
        EXPECT_EQ(UploadTask::contentDisposition(example.name), example.header) << example.name.toStdString();
    }

    // The function above is now seen in use: request 1 is the PUT, and the header must arrive in
    // the same form.
    serveUploads();
    queue.addUploadTask(screenshotTask(QStringLiteral(R"(a"b.png)"), "quoted"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.requests()[1].headers.value("content-disposition"), R"(inline; filename="a\"b.png"; filename*=UTF-8''a%22b.png)");
}

TEST_F(UploadTaskTest, TheFileWaitsUntilItMayBeSentWhileTheStartGoesAtOnce)
{
    for (const bool abandoned : {false, true}) {
        SCOPED_TRACE(abandoned ? "abandoned" : "ready");
        serveUploads();
        events = std::make_shared<orvel::testing::UploadEvents>();
        const int before = server.requests().size();
        // Held in an optional so that the promise can be destroyed without being kept, which its
        // future reports as a broken promise.
        auto ready = std::make_optional<std::promise<void>>();
        const auto task = screenshotTask(QStringLiteral("held.png"), abandoned ? "abandoned" : "ready");
        // Set before the task is queued, so the wait is in place when the upload begins.
        task->sendFilesAfter(ready->get_future().share());
        queue.addUploadTask(task);

        ASSERT_TRUE(waitFor([&] { return server.requests().size() - before == 1; }));
        // A PUT that did not wait would arrive within this time.
        orvel::testing::processEventsFor(300ms);
        EXPECT_EQ(server.requests().size() - before, 1) << "only the start, while the file waits";
        EXPECT_FALSE(events->ended());

        // Destroying the promise also makes the future ready, with an error in place of a value.
        // The file must go up in both cases, or a preparer that gave up would leave the upload
        // waiting forever.
        if (abandoned)
            ready.reset();
        else
            ready->set_value();
        ASSERT_TRUE(waitForEnd());
        // The content is the word itself: "abandoned" has 9 bytes, "ready" has 5.
        EXPECT_EQ(events->outcomes().last(), QStringLiteral("finished %1").arg(abandoned ? 9 : 5));
        EXPECT_EQ(server.requests().size() - before, 3);
    }
}

TEST_F(UploadTaskTest, ACancelEndsTheUploadOnceWhereverItIs)
{
    // A row without a held path is cancelled before it is queued. DuringStart has no delete,
    // because the start's answer is still held when the cancel comes.
    struct Case {
        const char* name;
        // The request during which the cancel comes; none: before the task is queued.
        QByteArray heldPath;
        // start, PUT, complete
        int requestCount;
        // Once the service answered the start, it knows the upload: the
        // cancel takes it back.
        bool withdrawn;
    };
    const Case cases[] = {
        {"BeforeQueued", {}, 0, false},
        {"DuringStart", "/api/v1/upload/start", 1, false},
        {"DuringPut", "/put/", 2, true},
        {"DuringComplete", "/api/v1/upload/complete", 3, true},
    };
    // The steps before the held one are answered at once, so a step's answer
    // can start the next step before the request that asked for it is kept;
    // enough rounds meet that moment. The held request's answer waits until
    // the cancel was heard: a PUT whose whole body the service has runs on to
    // that answer, and only then is its file withdrawn.
    constexpr int rounds = 20;
    for (const Case& example : cases) {
        // True from the arrival of the held request until its answer is about to be released;
        // deletes in between are counted.
        bool holding = false;
        int deletesWhileHeld = 0;
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (!example.heldPath.isEmpty() && request.path.startsWith(example.heldPath)) {
                holding = true;
                server.holdAnswers();
            }
            if (request.path.endsWith("/upload/delete") && holding)
                ++deletesWhileHeld;
            return std::nullopt;
        });
        // Marks where the twenty rounds of this case begin; the offset inside the loop marks a
        // single round.
        const int caseStart = server.requests().size();
        for (int round = 0; round < rounds; ++round) {
            const int before = server.requests().size();
            events = std::make_shared<orvel::testing::UploadEvents>();
            // The round's number is part of the content, so each round has its own key and its
            // requests cannot be confused with those of another.
            const auto task = screenshotTask(QStringLiteral("c.png"), example.name + QByteArray::number(round));
            if (example.heldPath.isEmpty()) {
                task->cancel();
                queue.addUploadTask(task);
            } else {
                queue.addUploadTask(task);
                // The held request has arrived and its answer is waiting, so the cancel falls
                // within that step.
                ASSERT_TRUE(waitFor([&] { return server.requests().size() - before == example.requestCount; }))
                    << example.name << " round " << round;
                task->cancel();
            }
            // The cancellation must be told while the answer is still held: the release comes
            // after this wait.
            ASSERT_TRUE(waitForEnd()) << example.name << " round " << round;
            // Cleared before the release, so that the deletes the answer sets free are not counted
            // as sent too early.
            holding = false;
            server.releaseAnswers();
            QStringList expectedEvents{QStringLiteral("cancelled")};
            // A task cancelled before it was queued has no start to tell.
            if (!example.heldPath.isEmpty())
                expectedEvents.prepend(QStringLiteral("started"));
            EXPECT_EQ(events->outcomes(), expectedEvents) << example.name << " round " << round;
            // The task may still be withdrawing its file after it told the cancellation, so its
            // finish is a separate moment to wait for.
            EXPECT_TRUE(waitFor([&] { return task->isFinished(); })) << example.name << " round " << round;
            // The delete goes after the cancel; the next round counts its own requests.
            if (example.withdrawn)
                EXPECT_TRUE(waitFor([&] { return server.requests().size() - before == example.requestCount + 1; }))
                    << example.name << " round " << round;
        }
        // Time for a stray step or a second delete of the last round to arrive before the totals
        // are taken.
        orvel::testing::processEventsFor(200ms);
        const QStringList sent = protocol().mid(caseStart);
        const auto deletes = std::count_if(sent.begin(), sent.end(), [](const QString& line) { return line.startsWith("POST delete "); });
        EXPECT_EQ(deletes, example.withdrawn ? rounds : 0) << example.name;
        if (example.heldPath == "/put/")
            EXPECT_EQ(deletesWhileHeld, 0) << "a file the service has whole is withdrawn only after its PUT's answer";
        // Without the deletes exactly the steps up to the cancel remain: for DuringPut 20 rounds
        // of 2 requests, 40 in all, and a complete call would make it more.
        EXPECT_EQ(sent.size() - deletes, rounds * example.requestCount)
            << example.name << ": no step follows a cancel; sent: " << sent.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(UploadTaskTest, ACancelStopsTheBytesAtOnceAndLeavesNothingOnTheService)
{
    // A service that takes 16 KiB every 100 ms: the file would take half a minute.
    server.readSlowly(16 * 1024, 100ms);
    serveUploads();
    // 5 MiB at 16 KiB a tick is 320 ticks, or 32 seconds, so the cancel comes long before the file
    // could be through.
    const QByteArray bytes(5 * 1024 * 1024, 'r');
    const QString key = md5(bytes) + QStringLiteral(".png");
    const auto task = screenshotTask(QStringLiteral("slow.png"), bytes);
    queue.addUploadTask(task);
    // More than 256 KiB, about 16 ticks of reading, shows that the PUT's body is flowing before
    // the cancel.
    ASSERT_TRUE(waitFor([&] { return server.receivedBodyBytes() > 256 * 1024; }));

    // What the progress tells is what the service has, give or take what the
    // kernels between them hold, never the megabytes of a send buffer.
    const QList<double> progress = events->progress();
    ASSERT_FALSE(progress.isEmpty());
    // Turns the told fraction back into bytes, to compare it with the service's own count.
    const qint64 told = qint64(progress.last() * double(bytes.size()));
    // The 512 KiB are the allowance for what lies in the kernels' buffers. A progress that counted
    // bytes on being handed to the socket could run ahead by megabytes.
    EXPECT_LE(told, server.receivedBodyBytes() + 512 * 1024) << "told " << told << " while the service had " << server.receivedBodyBytes();

    ::testing::internal::CaptureStdout();
    task->cancel();
    const bool ended = waitForEnd();
    // Fetched before the first assertion, because this call also ends the capture: a failed ASSERT
    // would otherwise leave standard output redirected.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("cancelled")}));
    EXPECT_EQ(printed.find("Error multipart upload"), std::string::npos) << "a cancel the user asked for is no error: " << printed;
    // The connection is reset, not closed: the service sees it end with the
    // file unfinished instead of taking what this machine still held. The
    // delete that follows the cancel has a body too: it is counted first.
    ASSERT_TRUE(waitFor([&] { return server.openConnectionCount() == 0 && server.requests().size() == 2; }));
    // Taken after the connections have closed and the delete has arrived, so a later rise could
    // come only from the cancelled file.
    const qint64 received = server.receivedBodyBytes();
    // Less than 2.5 MiB of the 5 MiB: the bytes still waiting on this side were thrown away, not
    // sent to the end.
    EXPECT_LT(received, bytes.size() / 2);
    orvel::testing::processEventsFor(300ms);
    EXPECT_EQ(server.receivedBodyBytes(), received) << "no byte arrives after the cancel";
    EXPECT_EQ(protocol(), (QStringList{"POST start " + key, "POST delete " + key}))
        << "the unfinished upload is deleted; the PUT never arrived whole";
}

TEST_F(UploadTaskTest, OnASlowServiceTheProgressFollowsWhatTheServiceHasRead)
{
    // A service that reads 10 KiB a second through a small receive buffer:
    // a screenshot of 169 KiB, far less than the buffers a connection
    // usually has, takes it a quarter of a minute.
    constexpr qint64 bytesPerTick = 1024;
    // Set before the upload is queued, so that its connection is opened with the small buffer.
    server.limitReceiveBuffer(4096);
    server.readSlowly(bytesPerTick, 100ms);
    serveUploads();
    // 169 KiB at 1 KiB a tick is 169 ticks, about 17 seconds.
    const QByteArray bytes(169 * 1024, 's');
    queue.addUploadTask(screenshotTask(QStringLiteral("small.png"), bytes));

    // What the service's kernel and its reader hold unread is all the
    // progress may be ahead by.
    const qint64 margin = server.receiveBufferSize() + bytesPerTick;
    // The system may grant a larger buffer than the one asked for, so the margin uses the actual
    // size. Here it must stay below a tenth of the file, 17305 bytes, or the comparison at the end
    // would prove little.
    ASSERT_LT(margin, bytes.size() / 10);
    // Starts at the lowest value, so the first report is recorded even when the progress lies
    // behind the service.
    qint64 mostAhead = std::numeric_limits<qint64>::min();
    QString mostAheadMoment;
    int partialReports = 0;
    // The condition is run again and again while events are handled, so it also samples progress
    // and reading side by side. It has its own limit of two minutes because the upload takes long
    // by design.
    const bool ended = orvel::testing::processEventsUntil(
        [&] {
            const QList<double> progress = events->progress();
            // Read after the progress: the service's count is never older.
            const qint64 read = server.receivedBodyBytes();
            if (!progress.isEmpty()) {
                const qint64 told = qint64(progress.last() * double(bytes.size()));
                // Keeps the worst moment and its numbers, so that a failure names the point at
                // which the progress ran ahead.
                if (told - read > mostAhead) {
                    mostAhead = told - read;
                    mostAheadMoment = QStringLiteral("told %1 while the service had read %2").arg(told).arg(read);
                }
            }
            // Counted anew at each pass over the whole list; the value left is that of the last
            // pass.
            partialReports = int(std::count_if(progress.begin(), progress.end(), [](double value) { return value > 0.1 && value < 0.9; }));
            return events->ended();
        },
        2min);
    ASSERT_TRUE(ended);
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("finished %1").arg(bytes.size())}));
    EXPECT_LE(mostAhead, margin) << mostAheadMoment.toStdString();
    // Progress told from a filled send buffer would jump to the end with hardly a value between
    // 0.1 and 0.9.
    EXPECT_GE(partialReports, 5) << "the progress rises with the reading, not at once at the end";

    const QList<double> progress = events->progress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.last(), 1.0) << "the answer tells the whole file";
    // The report before the last is still below 1, so the whole file is told once, by the answer
    // and not by the last byte read.
    EXPECT_LT(progress[progress.size() - 2], 1.0);
}

TEST_F(UploadTaskTest, OnAFastServiceTheProgressRisesToTheWholeFileAtTheAnswer)
{
    serveUploads();
    const QByteArray bytes(4 * 1024 * 1024, 'f');
    // Holds the start's answer first, so the PUT cannot begin until the test is ready for it.
    server.holdAnswers();
    queue.addUploadTask(screenshotTask(QStringLiteral("fast.png"), bytes));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    // The start is answered; the PUT's answer waits.
    server.releaseAnswers();
    // Held again before the event loop runs. The PUT needs the start's answer, so it can arrive
    // only after this line, and its own answer is kept back.
    server.holdAnswers();
    ASSERT_TRUE(waitFor([&] {
        const QList<double> progress = events->progress();
        // Both are needed: the PUT's body has arrived whole, and the progress has climbed to
        // within a thousandth of the file.
        return server.requests().size() == 2 && !progress.isEmpty() && progress.last() >= 0.999;
    }));
    EXPECT_LT(events->progress().last(), 1.0) << "every byte arrived, but the service has not taken the file yet";

    server.releaseAnswers();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("finished %1").arg(bytes.size())}));
    const QList<double> progress = events->progress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.last(), 1.0);
    // The bytes and the answer must not both report the whole file: 1.0 is told exactly once.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
}

TEST(UploadDurationTest, MillisecondsAreTruncated)
{
    using namespace std::chrono;
    // 1999.6 ms gives 1999, where rounding would give 2000; likewise 999999 ns, just short of a
    // millisecond, gives 0.
    EXPECT_EQ(UploadTask::milliseconds(microseconds(1999600)), 1999);
    EXPECT_EQ(UploadTask::milliseconds(nanoseconds(999999)), 0);
    EXPECT_EQ(UploadTask::milliseconds(seconds(2)), 2000);
}
