// What an upload that did not end well leaves on the service: the queue's end
// takes it back, waiting only until the service answered, and what it could
// not take back is written down and taken back by a later queue.

#include "OrvelShared/cloud/APIManager.h"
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
        const int before = server.startedRequestCount();
        queue.addUploadTask(uploadTask(bytes));
        // The start and the PUT's head: the service knows the upload.
        EXPECT_TRUE(waitFor([&] { return server.startedRequestCount() == before + 2; }));
        return md5(bytes) + QStringLiteral(".png");
    }

    std::shared_ptr<UploadSingleCaptureTask> uploadTask(const QByteArray& content)
    {
        const auto shot = std::make_shared<Screenshot>(writeFile(QStringLiteral("shot.png"), content));
        const auto components = UploadTaskComponents::components(*shot, ShareResourceType::screenshot(), ShareURLHelper(), LocalFilesManager());
        EXPECT_TRUE(components.isSuccess());
        return std::make_shared<UploadSingleCaptureTask>(shot, components.value());
    }

    // The list's file as an earlier run left it.
    void leaveInList(const QList<UnwithdrawnUploads::Entry>& entries) const
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UnwithdrawnUploads::encode(entries));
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
    QList<UnwithdrawnUploads::Entry> storedEntries() const
    {
        return UnwithdrawnUploads::decode(storedContent()).value_or(QList<UnwithdrawnUploads::Entry>{{QStringLiteral("unreadable"), {}}});
    }
    QStringList stored() const
    {
        QStringList names;
        for (const UnwithdrawnUploads::Entry& entry : storedEntries())
            names.append(entry.remoteName);
        return names;
    }
    static QString account(const QString& key) { return APIManager::accountFingerprint(key); }
    QStringList deletes() const { return protocol().filter(QStringLiteral("POST delete ")); }
    QString storePath() const { return folder.filePath(QStringLiteral("unwithdrawn_uploads.json")); }

    const QByteArray bytes = QByteArray(3 * 1024 * 1024, 'w');
};

} // namespace

// The end waits for the service's answer and no longer; an answer that
// refuses the delete ends the wait as well, but leaves the file on the
// service: it stays listed for a later start, as an unanswered one does.
TEST_F(WithdrawalTest, AnEndingQueueReturnsOnceTheServiceAnsweredTheWithdrawalAndKeepsARefusedOne)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool kept;
    };
    for (const Case& example : {Case{"deleted", 200, "{}", false}, Case{"refused", 400, R"({"errors": ["Try later"]})", true}}) {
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
        const QList<UnwithdrawnUploads::Entry> kept{{name, account(accountKey)}};
        EXPECT_EQ(storedEntries(), example.kept ? kept : QList<UnwithdrawnUploads::Entry>());
        leaveInList({});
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
    EXPECT_FALSE(storedContent().contains(accountKey.toUtf8()));
}

// An upload's withdrawal belongs to the account that made it: a start signed
// in to another account leaves it alone, since the service would take the
// request as that account's, and sends only its own; the account that made
// it sends it with its key. What an earlier version listed without an
// account goes with any.
TEST_F(WithdrawalTest, AWithdrawalLeftForLaterGoesOnlyWithTheAccountThatMadeTheUpload)
{
    serveUploads();
    const QString otherKey = QStringLiteral("other-account-key");
    leaveInList({{QStringLiteral("mine.png"), account(accountKey)},
                 {QStringLiteral("theirs.png"), account(otherKey)},
                 {QStringLiteral("unowned.png"), {}}});

    accountStore->login(otherKey);
    {
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        queue->withdrawLeftUploads();
        ASSERT_TRUE(waitFor([&] { return deletes().size() == 2 && stored() == QStringList{QStringLiteral("mine.png")}; }));
    }
    const QStringList sent = deletes();
    EXPECT_EQ(QSet<QString>(sent.begin(), sent.end()),
              (QSet<QString>{QStringLiteral("POST delete theirs.png"), QStringLiteral("POST delete unowned.png")}));

    accountStore->login(accountKey);
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    queue->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return deletes().size() == 3 && stored().isEmpty(); }));
    EXPECT_EQ(deletes().constLast(), QStringLiteral("POST delete mine.png"));
    EXPECT_EQ(server.requests().constLast().headers.value("authorization"), "ApiKey " + accountKey.toUtf8());
}

// A withdrawal left for later must not take back a later upload of the same
// content, which has the same name: an upload that completes strikes its
// name off for its account, and a start skips, and strikes off, the names a
// live link leads to (found on the service and shared meanwhile).
TEST_F(WithdrawalTest, ALaterGoodUploadOfTheSameContentIsNeverWithdrawn)
{
    serveUploads();
    const QByteArray content(10 * 1024, 'c');
    const QString uploaded = md5(content) + QStringLiteral(".png");
    const QString otherAccount = account(QStringLiteral("other-account-key"));
    leaveInList({{uploaded, account(accountKey)}, {uploaded, otherAccount},
                 {QStringLiteral("shared.png"), account(accountKey)}, {QStringLiteral("left.png"), account(accountKey)}});
    {
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const auto events = std::make_shared<orvel::testing::UploadEvents>();
        const auto task = uploadTask(content);
        task->setDelegate(events);
        queue->addUploadTask(task);
        ASSERT_TRUE(waitFor([&] { return events->ended(); }));
        EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("finished %1").arg(content.size())}));
        ASSERT_TRUE(waitFor([&] { return storedEntries().size() == 3; }));
        EXPECT_EQ(storedEntries(), (QList<UnwithdrawnUploads::Entry>{{uploaded, otherAccount},
                                                                     {QStringLiteral("shared.png"), account(accountKey)},
                                                                     {QStringLiteral("left.png"), account(accountKey)}}));
    }

    const std::unique_ptr<UploadQueue> later = makeQueue();
    QStringList asked;
    later->withdrawLeftUploads([&asked](const QStringList& names) {
        asked = names;
        return QSet<QString>{QStringLiteral("shared.png")};
    });
    ASSERT_TRUE(waitFor([&] { return deletes().size() == 1 && storedEntries().size() == 1; }));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("shared.png"), QStringLiteral("left.png")}));
    EXPECT_EQ(deletes(), QStringList{QStringLiteral("POST delete left.png")});
    EXPECT_EQ(storedEntries(), (QList<UnwithdrawnUploads::Entry>{{uploaded, otherAccount}}));
}

// A file whose whole body has reached the service is stored whatever becomes
// of the connection: a cancel then ends the upload at once for the user, and
// its withdrawal goes only once the service answered the PUT, so that no
// delete is answered before the file it was to delete is stored. Meanwhile
// the name is listed, for a program that ends first.
TEST_F(WithdrawalTest, ACancelledFileThatReachedTheServiceWholeIsWithdrawnAfterThePutsAnswer)
{
    bool holding = false;
    int deletesWhileHeld = 0;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.method == "PUT") {
            holding = true;
            server.holdAnswers();
        }
        if (request.path.endsWith("/upload/delete") && holding)
            ++deletesWhileHeld;
        return std::nullopt;
    });
    const QByteArray picture(217 * 1024, 'p');
    const QString name = md5(picture) + QStringLiteral(".png");
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    const auto events = std::make_shared<orvel::testing::UploadEvents>();
    const auto task = uploadTask(picture);
    task->setDelegate(events);
    queue->addUploadTask(task);
    // The service has the whole body and has not answered.
    ASSERT_TRUE(waitFor([&] { return protocol().contains(QStringLiteral("PUT ") + name); }));
    task->cancel();
    ASSERT_TRUE(waitFor([&] { return events->ended(); })) << "the cancel does not wait for the service's answer";
    EXPECT_EQ(events->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("cancelled")}));
    ASSERT_TRUE(waitFor([&] { return stored() == QStringList{name}; }));

    holding = false;
    server.releaseAnswers();
    ASSERT_TRUE(waitFor([&] { return deletes().size() == 1 && stored().isEmpty(); }));
    EXPECT_EQ(deletesWhileHeld, 0) << "the delete went before the service answered the PUT";
    EXPECT_EQ(protocol(), (QStringList{"POST start " + name, "PUT " + name, "POST delete " + name}));
}

// A file that holds no such list is set aside, never overwritten unread.
TEST_F(WithdrawalTest, AnUnreadableListIsSetAsideAndANewOneStarted)
{
    QFile damaged(storePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"not\": \"a list\"}");
    damaged.close();

    UnwithdrawnUploads store([path = storePath()] { return std::optional(path); }, log);
    EXPECT_EQ(store.remoteNames(account(accountKey)), QStringList{});
    store.remember({QStringLiteral("a.png")}, account(accountKey));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("a.png")});
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("unwithdrawn_uploads.json.corrupt*")});
    ASSERT_EQ(aside.size(), 1);
    QFile setAside(QDir(folder.path()).filePath(aside.constFirst()));
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    EXPECT_EQ(setAside.readAll(), "{\"not\": \"a list\"}");
}
