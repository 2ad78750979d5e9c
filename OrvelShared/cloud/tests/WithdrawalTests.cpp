// What an upload that did not end well leaves on the service: the queue's end
// takes it back, waiting only until the service answered, and what it could
// not take back is written down and taken back by a later queue.

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/cloud/UnwithdrawnUploads.h"
#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadSingleFileTask.h"
#include "OrvelShared/cloud/tests/CloudTestSupport.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

const QString accountKey = QStringLiteral("secret-account-key");
// The most a loaded machine is given for background work to end.
constexpr std::chrono::seconds backgroundWorkLimit(60);

// Whether a delete task reported its success.
struct WithdrawalTestDeleteHeard final : DeleteTaskDelegate {
    void deleteTaskDidStart(DeleteTask&) override {}
    void deleteTaskDidFinish(DeleteTask&) override { finished = true; }
    void deleteTaskDidFail(DeleteTask&, const CloudError&) override {}

    std::atomic<bool> finished = false;
};

// Counts the times a file is put in place under its name in the folder,
// from now on: each atomic write of it is one.
class ListWrites {
public:
    ListWrites(const QString& folder, const QString& name)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(QFile::encodeName(name))
    {
        EXPECT_GE(inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), IN_MOVED_TO), 0);
    }
    ~ListWrites() { ::close(m_descriptor); }

    int count() const
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t length; (length = ::read(m_descriptor, buffer, sizeof buffer)) > 0;) {
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    const int m_descriptor;
    const QByteArray m_name;
    mutable int m_count = 0;
};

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

    std::shared_ptr<UploadSingleCaptureTask> uploadTask(const QByteArray& content, const QString& fileName = QStringLiteral("shot.png"))
    {
        const auto shot = std::make_shared<Screenshot>(writeFile(fileName, content));
        const auto components = UploadTaskComponents::components(*shot, ShareResourceType::screenshot(), ShareURLHelper(), LocalFilesManager());
        EXPECT_TRUE(components.isSuccess());
        return std::make_shared<UploadSingleCaptureTask>(shot, components.value());
    }

    // Adds an upload of the content to the queue; what its delegate hears.
    std::shared_ptr<orvel::testing::UploadEvents> addUpload(UploadQueue& queue, const QByteArray& content,
                                                            std::shared_ptr<UploadSingleCaptureTask>* added = nullptr)
    {
        const auto events = std::make_shared<orvel::testing::UploadEvents>();
        const auto task = uploadTask(content);
        task->setDelegate(events);
        queue.addUploadTask(task);
        if (added)
            *added = task;
        return events;
    }
    static QStringList finished(const QByteArray& content)
    {
        return {QStringLiteral("started"), QStringLiteral("finished %1").arg(content.size())};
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
        const auto events = addUpload(*queue, content);
        ASSERT_TRUE(waitFor([&] { return events->ended(); }));
        EXPECT_EQ(events->outcomes(), finished(content));
        ASSERT_TRUE(waitFor([&] { return storedEntries().size() == 3; }));
        EXPECT_EQ(storedEntries(), (QList<UnwithdrawnUploads::Entry>{{uploaded, otherAccount},
                                                                     {QStringLiteral("shared.png"), account(accountKey)},
                                                                     {QStringLiteral("left.png"), account(accountKey)}}));
    }

    const std::unique_ptr<UploadQueue> later = makeQueue();
    // Asked once, for all of the account's names.
    std::mutex askedMutex;
    QSet<QString> asked;
    later->withdrawLeftUploads([&](const QStringList& names) {
        const std::lock_guard lock(askedMutex);
        asked.unite(QSet<QString>(names.begin(), names.end()));
        return QSet<QString>{QStringLiteral("shared.png")};
    });
    ASSERT_TRUE(waitFor([&] { return deletes().size() == 1 && storedEntries().size() == 1; }));
    {
        const std::lock_guard lock(askedMutex);
        EXPECT_EQ(asked, (QSet<QString>{QStringLiteral("shared.png"), QStringLiteral("left.png")}));
    }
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
    std::shared_ptr<UploadSingleCaptureTask> task;
    const auto events = addUpload(*queue, picture, &task);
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

// The same content has the same name on the service, so an upload and a
// delete of one name must never cross. A start's retry whose delete the
// service answers late holds back an upload of that content until the
// answer, and the file stays, as a capture's delete from the cloud does; a
// retry decided while such an upload runs waits for it and, once it
// completed, is not sent at all.
TEST_F(WithdrawalTest, AnUploadAndADeleteOfTheSameNameNeverCross)
{
    const QByteArray content(11 * 1024, 'n');
    const QString name = md5(content) + QStringLiteral(".png");
    constexpr std::chrono::milliseconds lateAnswer = 1500ms;
    std::optional<std::chrono::steady_clock::time_point> deleteArrived;
    std::optional<std::chrono::steady_clock::time_point> startArrived;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete")) {
            deleteArrived = std::chrono::steady_clock::now();
            return Answer{200, "{}", lateAnswer, {}};
        }
        if (request.path.endsWith("/upload/start"))
            startArrived = std::chrono::steady_clock::now();
        return std::nullopt;
    });

    // Once the delete arrived, an upload of the content: it starts only after the delete's answer.
    const auto uploadWhileTheDeleteIsUnderWay = [&](UploadQueue& queue, qsizetype before) {
        ASSERT_TRUE(waitFor([&] { return deleteArrived.has_value(); }));
        const auto events = addUpload(queue, content);
        ASSERT_TRUE(waitFor([&] { return events->ended(); }));
        EXPECT_EQ(events->outcomes(), finished(content));
        ASSERT_TRUE(startArrived);
        EXPECT_GE(*startArrived - *deleteArrived, lateAnswer) << "the upload started before the delete was answered";
        EXPECT_EQ(protocol().mid(before), (QStringList{"POST delete " + name, "POST start " + name, "PUT " + name, "POST complete " + name}));
        deleteArrived.reset();
        startArrived.reset();
    };

    {
        SCOPED_TRACE("the delete goes first");
        leaveInList({{name, account(accountKey)}});
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        queue->withdrawLeftUploads();
        uploadWhileTheDeleteIsUnderWay(*queue, 0);
        ASSERT_TRUE(waitFor([&] { return stored().isEmpty(); }));
    }

    {
        SCOPED_TRACE("a capture's delete from the cloud goes first");
        const qsizetype before = protocol().size();
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const auto shot = std::make_shared<Screenshot>(writeFile(QStringLiteral("shot.png"), content));
        queue->addDeleteTask(DeleteSingleCaptureTask::make(shot, ShareURLHelper()));
        uploadWhileTheDeleteIsUnderWay(*queue, before);
    }

    {
        SCOPED_TRACE("the upload goes first");
        const qsizetype before = protocol().size();
        leaveInList({{name, account(accountKey)}});
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            if (request.method == "PUT")
                return Answer{200, {}, lateAnswer, {}};
            return std::nullopt;
        });
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const auto events = addUpload(*queue, content);
        ASSERT_TRUE(waitFor([&] { return protocol().contains(QStringLiteral("PUT ") + name) && protocol().size() > before; }));
        queue->withdrawLeftUploads();
        ASSERT_TRUE(waitFor([&] { return events->ended(); }));
        EXPECT_EQ(events->outcomes(), finished(content));
        ASSERT_TRUE(waitFor([&] {
            return log->lines().contains(
                QStringLiteral("The withdrawal of %1 is dropped: an upload of the same content completed since").arg(name));
        }));
        EXPECT_EQ(protocol().mid(before), (QStringList{"POST start " + name, "PUT " + name, "POST complete " + name}));
        ASSERT_TRUE(waitFor([&] { return stored().isEmpty(); }));
    }
}

// A delete the client gave up on (its transfer bound passed) may still be
// carried out: an upload of the same name waits, and says so, until the file
// is seen gone after it was seen there, so that the late delete cannot take
// back the new file, and goes once the watch's bound passed when the file
// stays. A name the service never served (an upload that never got whole)
// says nothing of a delete still to come: the upload waits for the bound.
// Both for a start's retry and for the user's own delete from the cloud,
// which is heard as done only once it is found carried out; the log tells
// what the watch does.
TEST_F(WithdrawalTest, AnUploadWaitsForADeleteTheServiceCarriesOutAfterTheClientGaveUp)
{
    constexpr std::chrono::milliseconds transferBound = 700ms;
    constexpr std::chrono::milliseconds carriedOutAfter = 2000ms;
    constexpr UnansweredDeleteWatch::Timing watch{100ms, 3000ms};
    const QString baseURL = server.baseURL();
    ServiceContainer::shared().registerService<APIService>(QStringLiteral("apiService"),
                                                           [baseURL, transferBound] { return std::make_shared<APIManager>(baseURL, transferBound, transferBound); });
    const QByteArray content(11 * 1024, 'l');
    const QString name = md5(content) + QStringLiteral(".png");
    struct DeleteHeard final : DeleteTaskDelegate {
        void deleteTaskDidStart(DeleteTask&) override {}
        void deleteTaskDidFinish(DeleteTask&) override { hear(QStringLiteral("finished")); }
        void deleteTaskDidFail(DeleteTask&, const CloudError& error) override { hear(localizedDescription(error)); }
        void hear(const QString& heard)
        {
            const std::lock_guard lock(mutex);
            outcome = heard;
        }
        std::mutex mutex;
        QString outcome;
    };
    const struct {
        const char* road;
        bool served;
        bool carriedOut;
        bool usersOwnDelete;
    } roads[] = {
        {"a start's retry, carried out late", true, true, false},
        {"the user's delete, carried out late", true, true, true},
        {"a start's retry, never carried out", true, false, false},
        {"the user's delete, never carried out", true, false, true},
        {"a start's retry of a file the service never had, carried out late", false, true, false},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        std::optional<std::chrono::steady_clock::time_point> deleteArrived;
        std::optional<std::chrono::steady_clock::time_point> startArrived;
        serveUploads([&](const Request& request) -> std::optional<Answer> {
            const auto now = std::chrono::steady_clock::now();
            if (request.path.endsWith("/upload/delete")) {
                deleteArrived = now;
                // Carried out and answered long after the client stopped waiting.
                return Answer{200, "{}", carriedOutAfter, {}};
            }
            if (request.method == "HEAD") {
                const bool gone = road.carriedOut && deleteArrived && now - *deleteArrived >= carriedOutAfter;
                return Answer{road.served && !gone ? 200 : 404, {}, {}, {}};
            }
            if (request.path.endsWith("/upload/start"))
                startArrived = now;
            return std::nullopt;
        });
        const qsizetype before = protocol().size();
        const qsizetype linesBefore = log->lines().size();
        const auto queue = std::make_unique<UploadQueue>([path = storePath()] { return std::optional(path); }, watch);
        const auto heard = std::make_shared<DeleteHeard>();
        if (road.usersOwnDelete) {
            const auto shot = std::make_shared<Screenshot>(writeFile(QStringLiteral("shot.png"), content));
            const auto task = DeleteSingleCaptureTask::make(shot, ShareURLHelper());
            task->setDelegate(heard);
            queue->addDeleteTask(task);
        } else {
            leaveInList({{name, account(accountKey)}});
            queue->withdrawLeftUploads();
        }
        ASSERT_TRUE(waitFor([&] { return deleteArrived.has_value(); }));
        const auto events = addUpload(*queue, content);
        ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return events->ended(); }, 20s));
        EXPECT_EQ(events->outcomes(), finished(content));
        EXPECT_EQ(events->waitsForDelete(), 1) << "the upload's wait is told";
        ASSERT_TRUE(startArrived);
        const auto waited = *startArrived - *deleteArrived;
        if (road.carriedOut && road.served)
            EXPECT_GE(waited, carriedOutAfter) << "the upload went before the late delete was carried out";
        else
            EXPECT_GE(waited, transferBound + watch.bound) << "the upload went before the watch's bound";
        const QStringList sent = protocol().mid(before);
        EXPECT_EQ(sent.filter(QStringLiteral("POST ")),
                  (QStringList{"POST delete " + name, "POST start " + name, "POST complete " + name}));
        EXPECT_FALSE(sent.filter(QStringLiteral("HEAD")).isEmpty());
        if (road.usersOwnDelete) {
            const std::lock_guard lock(heard->mutex);
            EXPECT_EQ(heard->outcome == QStringLiteral("finished"), road.carriedOut) << heard->outcome.toStdString();
        }
        const QStringList watched = log->lines().mid(linesBefore);
        EXPECT_EQ(watched.filter(QStringLiteral("The delete of %1 went unanswered").arg(name)).size(), 1) << watched.join('\n').toStdString();
        EXPECT_EQ(watched.filter(QStringLiteral("The unanswered delete of %1 is settled as %2")
                                     .arg(name, road.carriedOut ? QStringLiteral("carried out") : QStringLiteral("not carried out")))
                      .size(),
                  1)
            << watched.join('\n').toStdString();
    }
}

// The look for a delete the client gave up on goes where that delete went,
// even when the content host set in the settings changed before the client
// gave up: another service must not be asked about a name it never held.
TEST_F(WithdrawalTest, AGivenUpDeleteIsLookedForWhereItWentThoughTheHostChangedSince)
{
    constexpr std::chrono::milliseconds transferBound = 500ms;
    constexpr UnansweredDeleteWatch::Timing watch{100ms, 1500ms};
    const QString baseURL = server.baseURL();
    ServiceContainer::shared().registerService<APIService>(QStringLiteral("apiService"),
                                                           [baseURL, transferBound] { return std::make_shared<APIManager>(baseURL, transferBound, transferBound); });
    const QString name = md5(QByteArray("moved")) + QStringLiteral(".png");
    bool deleteArrived = false;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete")) {
            deleteArrived = true;
            // Answered long after the client stopped waiting.
            return Answer{200, "{}", 4 * transferBound, {}};
        }
        return std::nullopt;
    });
    orvel::testing::LoopbackHttpServer otherHost;
    otherHost.answer(404, {});
    const auto queue = std::make_unique<UploadQueue>([path = storePath()] { return std::optional(path); }, watch);
    leaveInList({{name, account(accountKey)}});
    queue->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return deleteArrived; }));

    const QString otherURL = otherHost.baseURL();
    ServiceContainer::shared().registerService<APISettingsService>(QStringLiteral("apiSettingsService"),
                                                                   [otherURL] { return std::make_shared<APISettings>(otherURL); });

    // A single address is chosen for the looks: once one reached the
    // delete's own host, none goes to the other.
    EXPECT_TRUE(waitFor([&] { return !protocol().filter(QStringLiteral("HEAD ") + name).isEmpty(); }));
    EXPECT_TRUE(otherHost.requests().isEmpty());
}

// Deletes the service holds, a start's retry of many, never hold back an
// upload of other content: they go on connections of their own, and the
// retry keeps room there for the user's own delete.
TEST_F(WithdrawalTest, DeletesTheServiceHoldsNeverHoldBackAnotherUploadOrTheUsersDelete)
{
    const QByteArray other(11 * 1024, 'o');
    const QByteArray deleted(11 * 1024, 'd');
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        // Held far past the wait below; the user's delete is answered at once.
        if (request.path.endsWith("/upload/delete") && keyOf(request).startsWith(QStringLiteral("held")))
            return Answer{200, "{}", 30s, {}};
        return std::nullopt;
    });
    QList<UnwithdrawnUploads::Entry> held;
    for (int index = 0; index < 12; ++index)
        held.append({QStringLiteral("held-%1.png").arg(index), account(accountKey)});
    leaveInList(held);
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    queue->withdrawLeftUploads();
    ASSERT_TRUE(waitFor([&] { return server.startedRequestCount() == Withdrawals::retriesInFlight; }));

    const auto events = addUpload(*queue, other);
    ASSERT_TRUE(waitFor([&] { return events->ended(); })) << "the upload waited behind the held deletes";
    EXPECT_EQ(events->outcomes(), finished(other));

    const auto shot = std::make_shared<Screenshot>(writeFile(QStringLiteral("deleted.png"), deleted));
    const auto usersDelete = DeleteSingleCaptureTask::make(shot, ShareURLHelper());
    const auto heard = std::make_shared<WithdrawalTestDeleteHeard>();
    usersDelete->setDelegate(heard);
    queue->addDeleteTask(usersDelete);
    EXPECT_TRUE(waitFor([&] { return heard->finished.load(); })) << "the user's delete waited behind the retry";
}

// A cancel once the service has the whole body lets the PUT run to its
// answer, and the withdrawal waits for it; an upload of the same content
// that completes meanwhile wants the file, so the withdrawal is not sent.
TEST_F(WithdrawalTest, ACancelledPutsWithdrawalIsNotSentOnceTheSameContentWasUploadedSince)
{
    const QByteArray content(11 * 1024, 'b');
    const QString name = md5(content) + QStringLiteral(".png");
    int puts = 0;
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        // The first PUT is answered late, the second at once.
        if (request.method == "PUT" && ++puts == 1)
            return Answer{200, {}, 3000ms, {}};
        return std::nullopt;
    });
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    std::shared_ptr<UploadSingleCaptureTask> first;
    const auto cancelled = addUpload(*queue, content, &first);
    ASSERT_TRUE(waitFor([&] { return puts == 1; }));
    first->cancel();
    ASSERT_TRUE(waitFor([&] { return cancelled->ended(); }));
    EXPECT_EQ(cancelled->outcomes(), (QStringList{QStringLiteral("started"), QStringLiteral("cancelled")}));

    const auto uploaded = addUpload(*queue, content);
    ASSERT_TRUE(waitFor([&] { return uploaded->ended(); }));
    EXPECT_EQ(uploaded->outcomes(), finished(content));

    // The first PUT's answer lets its withdrawal go, which finds the file wanted.
    ASSERT_TRUE(waitFor([&] {
        return log->lines().contains(QStringLiteral("The withdrawal of %1 is dropped: an upload of the same content completed since").arg(name));
    }));
    EXPECT_EQ(protocol(), (QStringList{"POST start " + name, "PUT " + name, "POST start " + name, "PUT " + name, "POST complete " + name}));
    ASSERT_TRUE(waitFor([&] { return stored().isEmpty(); }));
}

// What a start's retry could not take back is counted once every retry was
// answered: the user hears that those links may still work.
TEST_F(WithdrawalTest, AStartsRetryCountsWhatItCouldNotTakeBack)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete") && keyOf(request) != QStringLiteral("gone.png"))
            return Answer{400, R"({"errors":["Try later"]})", 200ms, {}};
        return std::nullopt;
    });
    leaveInList({{QStringLiteral("kept.png"), account(accountKey)},
                 {QStringLiteral("gone.png"), account(accountKey)},
                 {QStringLiteral("also-kept.png"), account(accountKey)}});
    std::atomic<int> tellings = 0;
    std::atomic<int> told = 0;
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    queue->withdrawLeftUploads({}, [&](int leftForLater, int) {
        told = leftForLater;
        ++tellings;
    });
    ASSERT_TRUE(waitFor([&] { return tellings > 0; }));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(deletes().size(), 3);
    // Struck off in a write of its own.
    EXPECT_TRUE(waitFor([&] { return stored() == QStringList{QStringLiteral("kept.png"), QStringLiteral("also-kept.png")}; }))
        << stored().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tellings, 1);
}

// A name the service never takes back is told at the first start that could
// not, asked for quietly at the next, and given up at the third, which tells
// it once more: no start after asks or tells again. A start asks which
// names live links lead to once, for all of them.
TEST_F(WithdrawalTest, ANameNoStartTakesBackIsToldOnceAndGivenUpAfterItsLastRetry)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete") && keyOf(request) != QStringLiteral("gone.png"))
            return Answer{422, R"({"errors":["Not yours"]})", 0ms, {}};
        return std::nullopt;
    });
    QList<UnwithdrawnUploads::Entry> left{{QStringLiteral("gone.png"), account(accountKey)},
                                          {QStringLiteral("linked.png"), account(accountKey)}};
    for (int index = 0; index < 5; ++index)
        left.append({QStringLiteral("kept-%1.png").arg(index), account(accountKey)});
    leaveInList(left);
    struct Told {
        int leftForLater = 0;
        int givenUp = 0;
        bool operator==(const Told&) const = default;
    };
    std::mutex mutex;
    const auto retryAtAStart = [&](std::optional<Told>& told, int& linkedAsks, qsizetype expectedDeletes) {
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        const qsizetype before = deletes().size();
        queue->withdrawLeftUploads(
            [&](const QStringList& names) {
                ++linkedAsks;
                return names.contains(QStringLiteral("linked.png")) ? QSet<QString>{QStringLiteral("linked.png")} : QSet<QString>();
            },
            [&](int leftForLater, int givenUp) {
                const std::lock_guard lock(mutex);
                told = Told{leftForLater, givenUp};
            });
        // Every delete sent was answered once the queue's end returns.
        EXPECT_TRUE(waitFor([&] { return deletes().size() - before >= expectedDeletes; }));
        EXPECT_TRUE(endUploads(*queue, backgroundWorkLimit));
        return deletes().size() - before;
    };

    const struct {
        qsizetype deletes;
        std::optional<Told> told;
        qsizetype listed;
    } starts[] = {
        {6, Told{5, 0}, 5},
        {5, std::nullopt, 5},
        {5, Told{0, 5}, 0},
        {0, std::nullopt, 0},
    };
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start + 1);
        std::optional<Told> told;
        int linkedAsks = 0;
        EXPECT_EQ(retryAtAStart(told, linkedAsks, starts[start].deletes), starts[start].deletes);
        EXPECT_EQ(linkedAsks, starts[start].deletes > 0 ? 1 : 0);
        // Told once the last answer's work let go of the retry.
        if (starts[start].told) {
            EXPECT_TRUE(waitFor([&] {
                const std::lock_guard lock(mutex);
                return told.has_value();
            }));
        }
        {
            const std::lock_guard lock(mutex);
            EXPECT_EQ(told, starts[start].told);
        }
        EXPECT_TRUE(waitFor([&] { return stored().size() == starts[start].listed; })) << stored().join(' ').toStdString();
    }
}

// Starts that cannot reach the service count for nothing towards giving a
// name up: only the service's own refusal does. The name is told once as
// left for later, and stays listed however many such starts come.
TEST_F(WithdrawalTest, StartsWithoutTheServiceNeverGiveANameUp)
{
    QTcpServer nobody;
    ASSERT_TRUE(nobody.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(nobody.serverPort());
    nobody.close();
    ServiceContainer::shared().registerService<APIService>(QStringLiteral("apiService"),
                                                           [unreachable] { return std::make_shared<APIManager>(unreachable); });
    leaveInList({{QStringLiteral("left.png"), account(accountKey)}});
    std::mutex mutex;
    QList<int> told;
    for (int start = 1; start <= Withdrawals::retryStarts + 1; ++start) {
        SCOPED_TRACE(start);
        const qsizetype failures = log->lines().filter(QStringLiteral("could not be withdrawn")).size();
        const std::unique_ptr<UploadQueue> queue = makeQueue();
        queue->withdrawLeftUploads({}, [&](int leftForLater, int givenUp) {
            const std::lock_guard lock(mutex);
            told.append(leftForLater);
            EXPECT_EQ(givenUp, 0);
        });
        ASSERT_TRUE(waitFor([&] { return log->lines().filter(QStringLiteral("could not be withdrawn")).size() > failures; }));
        EXPECT_TRUE(endUploads(*queue, backgroundWorkLimit));
    }
    EXPECT_EQ(storedEntries(), (QList<UnwithdrawnUploads::Entry>{{QStringLiteral("left.png"), account(accountKey), 0, true}}));
    const std::lock_guard lock(mutex);
    EXPECT_EQ(told, QList<int>{1});
}

// A start's retry of a long list writes the list once, when the last of its
// answers came, not once for each name it could not take back.
TEST_F(WithdrawalTest, AStartsRetryWritesItsListOnce)
{
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete"))
            return Answer{422, R"({"errors":["Not now"]})"};
        return std::nullopt;
    });
    QList<UnwithdrawnUploads::Entry> left;
    for (int index = 0; index < 400; ++index)
        left.append({QStringLiteral("left-%1.png").arg(index), account(accountKey)});
    leaveInList(left);
    const ListWrites writes(folder.path(), QStringLiteral("unwithdrawn_uploads.json"));
    std::atomic<bool> told = false;
    const std::unique_ptr<UploadQueue> queue = makeQueue();
    queue->withdrawLeftUploads({}, [&](int, int) { told = true; });
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return told.load(); }, backgroundWorkLimit));
    EXPECT_TRUE(endUploads(*queue, backgroundWorkLimit));
    EXPECT_EQ(deletes().size(), left.size());
    EXPECT_LE(writes.count(), 2);
    EXPECT_EQ(storedEntries().size(), left.size());
    EXPECT_TRUE(storedEntries().constLast().told);
}

// On a full disk the list cannot be written: the log says that the name is
// not kept for a later start, instead of promising that one asks again, and
// the user hears it once, however many writes fail.
TEST_F(WithdrawalTest, OnAFullDiskTheLogSaysTheNameIsNotKeptForALaterStart)
{
    const orvel::testing::SmallFileSystem disk(folder.filePath(QStringLiteral("disk")), 256);
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.refusal());
    disk.fill();
    serveUploads([&](const Request& request) -> std::optional<Answer> {
        if (request.path.endsWith("/upload/delete"))
            return Answer{400, R"({"errors":["Try later"]})", 0ms, {}};
        return std::nullopt;
    });
    UploadQueue queue([path = folder.filePath(QStringLiteral("disk/unwithdrawn_uploads.json"))] { return std::optional(path); });
    std::atomic<int> toldNotKept = 0;
    queue.setListNotKept([&](const QString&) { ++toldNotKept; });
    startUpload(queue);
    queue.addUploadTask(uploadTask(QByteArray(5 * 1024 * 1024, 's'), QStringLiteral("second.png")));
    EXPECT_TRUE(waitFor([&] { return server.startedRequestCount() == 4; }));
    EXPECT_TRUE(endUploads(queue, backgroundWorkLimit));
    const QStringList lines = log->lines();
    EXPECT_TRUE(lines.filter(QStringLiteral("could not be kept for a later start")).size() == 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("a later signed-in start asks again")).isEmpty());
    EXPECT_EQ(toldNotKept, 1);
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
