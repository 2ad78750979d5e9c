// What an upload that did not end well leaves on the service: the queue's end
// takes it back, waiting only until the service answered, and what it could
// not take back is written down and taken back by a later queue.

#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/cloud/UnwithdrawnUploads.h"
#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadSingleFileTask.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

const QString accountKey = QStringLiteral("secret-account-key");
// The most a loaded machine is given for background work to end.
constexpr std::chrono::seconds backgroundWorkLimit(60);

class WithdrawalTest : public orvel::testing::CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        accountStore->login(accountKey);
        // 16 KiB every 100 ms: the file would take half a minute.
        server.readSlowly(16 * 1024, 100ms);
    }

    // A queue that writes down what it could not withdraw in the test's folder.
    std::unique_ptr<UploadQueue> makeQueue() const
    {
        return std::make_unique<UploadQueue>([path = storePath()] { return std::optional(path); });
    }

    // Starts uploading a screenshot and returns once its PUT runs; its name
    // on the service.
    QString startUpload(UploadQueue& queue)
    {
        const auto shot = std::make_shared<Screenshot>(writeFile(QStringLiteral("shot.png"), bytes));
        const auto components = UploadTaskComponents::components(*shot, ShareResourceType::screenshot(), ShareURLHelper(), LocalFilesManager());
        EXPECT_TRUE(components.isSuccess());
        const int before = server.startedRequestCount();
        queue.addUploadTask(std::make_shared<UploadSingleCaptureTask>(shot, components.value()));
        // The start and the PUT's head: the service knows the upload.
        EXPECT_TRUE(waitFor([&] { return server.startedRequestCount() == before + 2; }));
        return md5(bytes) + QStringLiteral(".png");
    }

    // Ends the queue's uploads on another thread, the server answering on
    // this one; whether all of it ended within the bound.
    bool endUploads(UploadQueue& queue, std::chrono::milliseconds bound)
    {
        std::atomic<int> ended = -1;
        std::thread ending([&] { ended = queue.endUploads(bound) ? 1 : 0; });
        orvel::testing::processEventsUntil([&] { return ended >= 0; }, bound + 30s);
        ending.join();
        return ended == 1;
    }

    QByteArray storedContent() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList stored() const { return UnwithdrawnUploads::decode(storedContent()).value_or(QStringList{QStringLiteral("unreadable")}); }
    QStringList deletes() const { return protocol().filter(QStringLiteral("POST delete ")); }
    QString storePath() const { return folder.filePath(QStringLiteral("unwithdrawn_uploads.json")); }

    const QByteArray bytes = QByteArray(3 * 1024 * 1024, 'w');
};

} // namespace

// The end waits for the service's answer and no longer; an answer that
// refuses the delete is as final as one that makes it.
TEST_F(WithdrawalTest, AnEndingQueueReturnsOnceTheServiceAnsweredTheWithdrawal)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    for (const Case& example : {Case{"deleted", 200, "{}"}, Case{"refused", 400, R"({"errors": ["No such upload"]})"}}) {
        SCOPED_TRACE(example.name);
        const qsizetype before = deletes().size();
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.path.endsWith("/upload/delete"))
                return Answer{example.status, example.body, 300ms, {}};
            return std::nullopt;
        });
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const QString name = startUpload(*queue);
        // A bound far beyond the answer: only a wait that misses the answer reaches it.
        EXPECT_TRUE(endUploads(*queue, backgroundWorkLimit));
        EXPECT_EQ(deletes().mid(before), QStringList{QStringLiteral("POST delete ") + name});
        EXPECT_EQ(stored(), QStringList{});
    }
}

// Written down before it is sent, struck off once answered: a queue that
// ended before the answer leaves the name in the file until it comes, and a
// withdrawal that could not go (nobody signed in) stays for the next
// signed-in start, whose queue sends it with the key of that moment. The file
// names the upload and nothing else.
TEST_F(WithdrawalTest, WhatWasNotAnsweredIsKeptUntilAnsweredAndSentAgainByALaterQueue)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete"))
            return Answer{200, "{}", 2s, {}};
        return std::nullopt;
    });
    {
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const QString name = startUpload(*queue);
        EXPECT_FALSE(endUploads(*queue, 100ms));
        // The withdrawal's answer waits.
        ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == 3; }));
        EXPECT_EQ(stored(), QStringList{name});
        EXPECT_FALSE(storedContent().contains(accountKey.toUtf8()));
        ASSERT_TRUE(waitFor([&] { return deletes().size() == 1 && stored().isEmpty(); }));
    }

    serveUploads();
    QString name;
    {
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        name = startUpload(*queue);
        accountStore->logout();
        EXPECT_TRUE(endUploads(*queue, backgroundWorkLimit));
    }
    EXPECT_EQ(deletes().size(), 1) << "nothing goes without a key";
    EXPECT_EQ(stored(), QStringList{name});

    const std::unique_ptr<UploadQueue> later = makeQueue();
    accountStore->login(QStringLiteral("next-key"));
    later->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return deletes().size() == 2 && stored().isEmpty(); }));
    EXPECT_EQ(deletes().constLast(), QStringLiteral("POST delete ") + name);
    EXPECT_EQ(server.requests().constLast().headers.value("authorization"), "ApiKey next-key");
}

// A file that holds no such list is set aside, never overwritten unread.
TEST_F(WithdrawalTest, AnUnreadableListIsSetAsideAndANewOneStarted)
{
    QFile damaged(storePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"not\": \"a list\"}");
    damaged.close();

    UnwithdrawnUploads store([path = storePath()] { return std::optional(path); }, log);
    EXPECT_EQ(store.remoteNames(), QStringList{});
    store.remember(QStringLiteral("a.png"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("a.png")});
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("unwithdrawn_uploads.json.corrupt*")});
    ASSERT_EQ(aside.size(), 1);
    QFile setAside(QDir(folder.path()).filePath(aside.constFirst()));
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    EXPECT_EQ(setAside.readAll(), "{\"not\": \"a list\"}");
}
