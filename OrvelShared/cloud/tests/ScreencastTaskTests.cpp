/*
 * Runs recording uploads and deletions through an UploadQueue against a test server, and checks
 * the order of the requests, the events told to the delegates and what is withdrawn after a
 * failure or a cancel. The fixture writes a movie, a preview and a page to disk and derives the
 * keys under which the service should see them. Tests choose the server's answers through
 * serveUploads, queue a task, wait for its events and then read back the protocol. The fixture's
 * server, log and events recorder are shared by the steps of a test, so loops over cases count
 * requests from an offset and replace the recorder before making a task.
 */
#include "OrvelShared/cloud/DeleteTask.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadScreencastTask.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"

#include <QSet>
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include "Platform/testing/EventLoop.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// A recording of three files on disk: movie, preview image and viewer page.
class ScreencastTaskTest : public orvel::testing::CloudTest {
protected:
    // The three keys share the MD5 of the movie's bytes; the preview's own content plays no part
    // in its key. The page's key is the movie's key with a "v" in front, so it too ends in .mp4,
    // and a suffix match on the movie's key finds the page as well.
    void SetUp() override
    {
        CloudTest::SetUp();
        screencast.setThumbnailFileURL(writeFile(QStringLiteral("Recording.png"), preview));
        pageURL = writeFile(QStringLiteral("Recording.html"), page);
        movieKey = md5(movie) + QStringLiteral(".mp4");
        previewKey = md5(movie) + QStringLiteral(".png");
        pageKey = QStringLiteral("v") + md5(movie) + QStringLiteral(".mp4");
    }

    // The task takes the recorder that events holds at this moment, so a test that wants a fresh
    // one must assign it before calling this.
    std::shared_ptr<UploadScreencastTask> uploadTask()
    {
        auto made = UploadScreencastTask::make(screencast, QUrl(server.baseURL() + QLatin1Char('/') + movieKey), pageURL,
                                               QUrl(server.baseURL() + QLatin1Char('/') + pageKey), LocalFilesManager());
        EXPECT_TRUE(made.isSuccess());
        auto task = made.value();
        task->setDelegate(events);
        return task;
    }
    bool waitForEnd() { return waitFor([this] { return events->ended(); }); }
    // With the sizes below this is 300000 + 20000 + 1000 = 321000 bytes, the number the started
    // task reports for the recording as a whole.
    qint64 totalSize() const { return movie.size() + preview.size() + page.size(); }

    const QByteArray movie = QByteArray(300000, 'm');
    const QByteArray preview = QByteArray(20000, 'p');
    const QByteArray page = QByteArray(1000, 'h');
    // Members are initialised in the order of their declaration: movie must stay above this line,
    // because its bytes are written to disk here, before SetUp runs.
    Screencast screencast{writeFile(QStringLiteral("Recording.mp4"), movie)};
    QUrl pageURL;
    QString movieKey;
    QString previewKey;
    QString pageKey;
    std::shared_ptr<orvel::testing::UploadEvents> events = std::make_shared<orvel::testing::UploadEvents>();
    UploadQueue queue;
};

} // namespace

TEST_F(ScreencastTaskTest, PagePreviewAndMovieGoUpOneAfterAnother)
{
    serveUploads();
    const auto task = uploadTask();
    queue.addUploadTask(task);
    ASSERT_TRUE(waitForEnd());

    // The page goes first and the movie last, and a file's start comes after the complete call of
    // the file before it.
    EXPECT_EQ(protocol(), (QStringList{"POST start " + pageKey, "PUT " + pageKey, "POST complete " + pageKey,
                                       "POST start " + previewKey, "PUT " + previewKey, "POST complete " + previewKey,
                                       "POST start " + movieKey, "PUT " + movieKey, "POST complete " + movieKey}));
    QStringList contentTypes;
    for (const Request& request : server.requests()) {
        if (request.method == "PUT")
            contentTypes.append(QString::fromUtf8(request.headers.value("content-type")));
    }
    EXPECT_EQ(contentTypes, (QStringList{"text/html", "image/png", "video/mp4"}));
    // Three requests go out per file, so indexes 0 to 2 are the page's, 3 to 5 the preview's and 6
    // to 8 the movie's; 7 is the movie's PUT.
    EXPECT_EQ(server.requests()[7].body, movie);
    // Three files still give one start and one finish, and the finish carries the sum of their
    // sizes.
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("finished %1").arg(totalSize())}));
    const QList<double> progress = events->progress();
    ASSERT_FALSE(progress.isEmpty());
    // The progress runs over the three files as one series: it must not fall back when the next
    // file begins.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_NEAR(progress.last(), 1.0, 1e-9);
    EXPECT_EQ(task->fileSize(), totalSize());
}

TEST_F(ScreencastTaskTest, AFailingPreviewStopsBeforeTheMovie)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        // The preview's key is the one that ends in .png, so this suffix picks out its PUT and
        // leaves the other requests to the usual answers.
        if (request.method == "PUT" && request.path.endsWith(previewKey.toUtf8()))
            return Answer{403, ""};
        return std::nullopt;
    });
    queue.addUploadTask(uploadTask());
    ASSERT_TRUE(waitForEnd());
    // The failure may be told before the deletes are sent, so the loop runs on; the pause also
    // gives an unwanted movie request time to show up.
    orvel::testing::processEventsFor(200ms);
    const QStringList sent = protocol();
    EXPECT_EQ(sent.mid(0, 5), (QStringList{"POST start " + pageKey, "PUT " + pageKey, "POST complete " + pageKey,
                                           "POST start " + previewKey, "PUT " + previewKey}));
    // A page whose movie never came would serve a dead video: the files the
    // service knows are deleted, in whichever order the answers come.
    EXPECT_EQ(QSet<QString>(sent.begin() + 5, sent.end()), (QSet<QString>{"POST delete " + pageKey, "POST delete " + previewKey}));
    // Five steps and two deletes. The set above would hide a delete sent twice; the count does
    // not.
    EXPECT_EQ(sent.size(), 7);
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("failed %1: Bad response").arg(totalSize())}));
}

TEST_F(ScreencastTaskTest, ACancelAnywhereEndsInOneCancellation)
{
    // The request count is what the service has received when the cancel comes: 8 is three for the
    // page, three for the preview, and the movie's start and PUT.
    struct Case {
        const char* name;
        int requestCount;
        // The files the service knows by then, deleted after the cancel.
        int withdrawn;
    };
    for (const Case& example : {Case{"BeforeQueued", 0, 0}, Case{"DuringTheMoviePut", 8, 3}, Case{"BetweenPageAndPreview", 3, 1}}) {
        // The server keeps its requests across the cases, so this case's own begin at this offset.
        const int before = server.requests().size();
        const QString name = QString::fromLatin1(example.name);
        // The movie's PUT is answered once the cancel was heard: the service
        // has the whole movie by then, so its withdrawal waits for that answer.
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            // The slash keeps the page out: its path ends in "/v" and the movie's key, the movie's
            // in "/" and the key.
            if (name == QLatin1String("DuringTheMoviePut") && request.method == "PUT" && request.path.endsWith('/' + movieKey.toUtf8()))
                server.holdAnswers();
            return std::nullopt;
        });
        events = std::make_shared<orvel::testing::UploadEvents>();
        const auto task = uploadTask();
        // Right after the page's upload ended, before the preview's begins.
        log->setObserver([&](const QString& line) {
            // The log line marks the gap between two files, a moment that no request marks. After
            // it the preview's start must not be sent.
            if (name == QLatin1String("BetweenPageAndPreview") && line == QStringLiteral("Finish uploading ") + pageKey)
                task->cancel();
        });
        // A task cancelled before it is queued sends nothing, yet it must still tell its
        // cancellation once the queue takes it.
        if (name == QLatin1String("BeforeQueued"))
            task->cancel();
        queue.addUploadTask(task);
        if (name == QLatin1String("DuringTheMoviePut")) {
            // The eighth request is the movie's PUT, whose answer is being held, so the cancel
            // below meets a movie that has arrived whole but is not yet answered.
            ASSERT_TRUE(waitFor([&] { return server.requests().size() - before == 8; }));
            task->cancel();
        }
        ASSERT_TRUE(waitForEnd()) << example.name;
        if (name == QLatin1String("DuringTheMoviePut")) {
            const auto deletes = [&] { return protocol().mid(before).filter(QStringLiteral("POST delete ")); };
            // The page and the preview are withdrawn without waiting for the movie; the third
            // delete cannot come while the answer is held.
            ASSERT_TRUE(waitFor([&] { return deletes().size() == 2; }));
            const QStringList first = deletes();
            EXPECT_EQ(QSet<QString>(first.cbegin(), first.cend()),
                      (QSet<QString>{"POST delete " + pageKey, "POST delete " + previewKey}));
            server.releaseAnswers();
            ASSERT_TRUE(waitFor([&] { return deletes().size() == 3; }));
            EXPECT_EQ(deletes().constLast(), "POST delete " + movieKey);
        }
        // Leaves time for a late request or a second ending event, which the counts below would
        // then catch.
        orvel::testing::processEventsFor(200ms);
        // The observer refers to this round's task and name, so it must be gone before the round
        // ends and they are destroyed.
        log->setObserver({});
        EXPECT_EQ(events->outcomes().filter(QStringLiteral("cancelled")), QStringList{QStringLiteral("cancelled")}) << example.name;
        EXPECT_EQ(events->outcomes().filter(QStringLiteral("finished")), QStringList{}) << example.name;
        const QStringList sent = protocol().mid(before);
        // The three checks belong together: no delete among the first requests, the expected
        // number after them, and a total that leaves room for nothing else. For the movie's PUT
        // that is 8 + 3 = 11.
        EXPECT_EQ(sent.mid(0, example.requestCount).filter(QStringLiteral("delete")), QStringList{}) << example.name;
        EXPECT_EQ(sent.mid(example.requestCount).filter(QStringLiteral("POST delete ")).size(), example.withdrawn) << example.name;
        EXPECT_EQ(sent.size(), example.requestCount + example.withdrawn) << example.name;
    }
}

// The program quits while the movie goes up: the queue's end takes back the
// page and the preview the service already has, before it returns, so that
// the link announced as ready leads to no page without its movie.
TEST_F(ScreencastTaskTest, AQueueThatEndsDuringTheMoviePutWithdrawsTheRecordingBeforeItIsGone)
{
    // The movie's PUT alone (the page's name ends as the movie's does) is
    // answered late, yet well within the end's bound, whether the cancel
    // stops its bytes or lets it run to its answer.
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.method == "PUT" && request.path.endsWith("/" + movieKey.toUtf8()))
            return Answer{200, "", 2s};
        return std::nullopt;
    });
    // A queue of the test's own, so that the moment of its destruction can be chosen; the
    // fixture's queue would outlive the test body.
    auto ending = std::make_unique<UploadQueue>();
    ending->addUploadTask(uploadTask());
    // Eight requests begun means that the page and the preview are complete and the movie's PUT is
    // under way.
    ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == 8; }));

    // The server answers on this thread: the queue ends on another.
    std::atomic<bool> ended = false;
    std::thread quitting([&] {
        ending.reset();
        ended = true;
    });
    // Waiting here keeps this thread's event loop running, and with it the server whose answers
    // the ending queue needs.
    const bool endedInTime = waitFor([&] { return ended.load(); });
    // Joined before the assertion: a failed ASSERT leaves the function, and destroying a thread
    // that is still joinable ends the whole program.
    quitting.join();
    ASSERT_TRUE(endedInTime);
    const QStringList deletes = protocol().filter(QStringLiteral("POST delete "));
    EXPECT_EQ(QSet<QString>(deletes.begin(), deletes.end()),
              (QSet<QString>{"POST delete " + pageKey, "POST delete " + previewKey, "POST delete " + movieKey}));
    // Guards against a file withdrawn twice, which the set comparison would not notice.
    EXPECT_EQ(deletes.size(), 3);
    EXPECT_EQ(events->outcomes().filter(QStringLiteral("cancelled")), QStringList{QStringLiteral("cancelled")});
}

TEST_F(ScreencastTaskTest, ARecordingWithoutPreviewMakesNoTask)
{
    // Made from the movie's address alone, without setThumbnailFileURL, so there is no preview
    // file to measure.
    Screencast withoutPreview(screencast.fileURL());
    EXPECT_EQ(UploadScreencastTask::make(withoutPreview, {}, pageURL, {}, LocalFilesManager()).error(),
              UploadScreencastTaskError::screencastThumbnailFileSizeUnknown);
    // This recording has its preview, so the check gets past it and stops at the page's file,
    // which was not written.
    EXPECT_EQ(UploadScreencastTask::make(screencast, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("none.html"))), {},
                                         LocalFilesManager())
                  .error(),
              UploadScreencastTaskError::screencastHtmlFileSizeUnknown);
}

namespace {

// Hears a delete task's events as lines.
class DeleteEvents final : public DeleteTaskDelegate {
public:
    void deleteTaskDidStart(DeleteTask&) override { append(QStringLiteral("started")); }
    void deleteTaskDidFinish(DeleteTask&) override { append(QStringLiteral("finished")); }
    void deleteTaskDidFail(DeleteTask&, const CloudError& error) override { append(QStringLiteral("failed: ") + localizedDescription(error)); }

    // Returns a copy made under the lock, so the caller can look through it while further events
    // are appended.
    QStringList events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    // The one place that changes the list; the lock keeps an event from being added while events()
    // copies it.
    void append(const QString& event)
    {
        const std::lock_guard lock(m_mutex);
        m_events.append(event);
    }

    mutable std::mutex m_mutex;
    QStringList m_events;
};

} // namespace

TEST_F(ScreencastTaskTest, ARecordingDeleteAsksForEachFileAfterThePreviousAnswer)
{
    // Filled by the answering callback when a request arrives, to show the gaps between the
    // requests.
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        arrivals.append(clock.elapsed());
        // The middle file fails, which must not keep the page from being asked for after it.
        if (keyOf(request) == previewKey)
            return Answer{404, R"({"errors":["gone"]})", 150ms};
        return Answer{200, "true", 150ms};
    });
    const auto deletions = std::make_shared<DeleteEvents>();
    const auto task = DeleteScreencastTask::make(screencast, ShareURLHelper());
    ASSERT_NE(task, nullptr);
    task->setDelegate(deletions);
    // Cancelled before it is queued, where an upload would send nothing; a deletion goes on as if
    // it had not been asked to stop.
    task->cancel();
    queue.addDeleteTask(task);
    ASSERT_TRUE(waitFor([&] { return deletions->events().size() == 2; }));

    // The reverse of the upload order: movie, preview, page.
    EXPECT_EQ(protocol(), (QStringList{"POST delete " + movieKey, "POST delete " + previewKey, "POST delete " + pageKey}));
    ASSERT_EQ(arrivals.size(), 3);
    // An answer takes 150 ms, so requests sent one after another lie about that far apart, and
    // those sent together would be almost 0 apart. The limit of 140 leaves room for timer
    // inaccuracy.
    EXPECT_GE(arrivals[1] - arrivals[0], 140);
    EXPECT_GE(arrivals[2] - arrivals[1], 140);
    // One failure among three files makes the whole deletion fail, told once at the end and in
    // general words, not with the service's "gone".
    EXPECT_EQ(deletions->events(), (QStringList{QStringLiteral("started"), QStringLiteral("failed: Failed Delete Operation")}))
        << "a cancel changes nothing";
}

TEST_F(ScreencastTaskTest, ASingleDeleteNamesTheFileByItsContent)
{
    serveUploads([&](const Request&) -> std::optional<Answer> { return Answer{403, R"({"errors":["no"]})"}; });
    const auto shot = std::make_shared<Screencast>(screencast.fileURL());
    const auto deletions = std::make_shared<DeleteEvents>();
    const auto task = DeleteSingleCaptureTask::make(shot, ShareURLHelper());
    ASSERT_NE(task, nullptr);
    task->setDelegate(deletions);
    queue.addDeleteTask(task);
    ASSERT_TRUE(waitFor([&] { return deletions->events().size() == 2; }));
    EXPECT_EQ(protocol(), QStringList{"POST delete " + movieKey});
    // With a single file the service's own message is passed on, unlike the general text for a
    // recording.
    EXPECT_EQ(deletions->events().last(), QStringLiteral("failed: no"));

    // The key comes from the file's content, so without the file there is nothing to ask for and
    // no task is made.
    EXPECT_EQ(DeleteSingleCaptureTask::make(std::make_shared<Screencast>(QUrl::fromLocalFile(folder.filePath("gone.mp4"))), ShareURLHelper()),
              nullptr);
}

namespace {

// Records the counts in the order they are told; the lock lets the test read them while the queue
// reports.
class CountRecorder final : public UploadQueueDelegate {
public:
    void uploadQueueDidChangeOperationCount(int count) override
    {
        const std::lock_guard lock(m_mutex);
        m_counts.append(count);
    }
    QList<int> counts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_counts;
    }

private:
    mutable std::mutex m_mutex;
    QList<int> m_counts;
};

} // namespace

TEST_F(ScreencastTaskTest, TenHeldRecordingsDoNotStopAnEleventhTask)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        // No PUT is answered for 20 seconds, so the ten recordings stay in flight while the
        // eleventh task has to get through.
        if (request.method == "PUT")
            return Answer{200, "", 20s};
        return std::nullopt;
    });
    std::vector<std::shared_ptr<UploadScreencastTask>> held;
    for (int index = 0; index < 10; ++index) {
        held.push_back(uploadTask());
        queue.addUploadTask(held.back());
    }
    // The page goes first, so ten recordings stand at their page's PUT: ten starts and ten PUTs
    // make 20 requests.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 20; })) << "ten starts and ten PUTs";

    const auto counts = std::make_shared<CountRecorder>();
    // Set after the ten were queued, so the recorded counts begin with the eleventh task: up to
    // 11, then back to 10.
    queue.setDelegate(counts);
    const auto deletions = std::make_shared<DeleteEvents>();
    const auto eleventh = std::make_shared<DeleteSingleFileTask>(DeleteTaskComponents{QStringLiteral("other.png")});
    eleventh->setDelegate(deletions);
    queue.addDeleteTask(eleventh);
    EXPECT_TRUE(waitFor([&] { return deletions->events().contains(QStringLiteral("finished")); }));
    EXPECT_TRUE(waitFor([&] { return counts->counts() == QList<int>{11, 10}; })) << "the count rises and falls with the task";

    // The tasks are cancelled and the queue is seen to empty, so no recording is still at work
    // when the fixture is taken down.
    for (const auto& task : held)
        task->cancel();
    ASSERT_TRUE(waitFor([&] { return queue.operationCount() == 0; }));
}
