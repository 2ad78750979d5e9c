#include "app/shell/FirstQuitRequest.h"

#include "Platform/instance/InstanceChannel.h"
#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/InstanceMessage.h"
#include "Platform/instance/LocalSocketInstance.h"
#include "Platform/testing/EventLoop.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <sys/inotify.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
// From the sanitizer's allocator interface, whose header not every compiler ships.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                        void (*freeHook)(const volatile void*));
#endif

namespace orvel {
namespace {

using Role = SingleInstance::Role;
using Outcome = Result<Role, SingleInstanceError>;

// A runtime folder of the test's own, closed to other users as the real one is.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString runtimeFolder() const { return m_folder.path(); }

    // Starts a later instance on a thread of its own, as a later start of the
    // program would run alongside this one, while this thread keeps serving.
    Outcome startLaterInstance(const QStringList& arguments)
    {
        std::future<Outcome> later = std::async(std::launch::async, [this, arguments] {
            LocalSocketInstance instance(QStringLiteral("orvel"), runtimeFolder());
            return instance.start(arguments);
        });
        testing::processEventsUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    std::chrono::seconds(10));
        return later.get();
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceTest, TheFirstStartIsPrimaryAndLaterStartsHandOverTheirArguments)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    const Outcome firstRole = first.start({});
    ASSERT_TRUE(firstRole);
    EXPECT_EQ(firstRole.value(), Role::primary);

    const QStringList arguments{QStringLiteral("orvel://setup?key=abc"), QStringLiteral("--share"),
                                QStringLiteral("/tmp/a b.png")};
    const Outcome later = startLaterInstance(arguments);
    ASSERT_TRUE(later);
    EXPECT_EQ(later.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);

    const Outcome plainStart = startLaterInstance({});
    ASSERT_TRUE(plainStart);
    EXPECT_EQ(plainStart.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 2; }));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAloneAndGoesWithTheInstance)
{
    const QString socketPath = QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket"));
    {
        LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
        ASSERT_TRUE(first.start({}));
        const QFileInfo socket(socketPath);
        ASSERT_TRUE(socket.exists());
        EXPECT_EQ(socket.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath));

    LocalSocketInstance next(QStringLiteral("orvel"), runtimeFolder());
    const Outcome role = next.start({});
    ASSERT_TRUE(role) << qPrintable(role.error().description());
    EXPECT_EQ(role.value(), Role::primary);
}

// Earlier versions spoke through Qt's local sockets: a frame written by a
// QDataStream as a QByteArray, answered with one byte. A running earlier
// version takes a new start's arguments, and the new instance those of an
// earlier start.
TEST_F(SingleInstanceTest, EarlierVersionsOnEitherSideOfTheChannelHandOver)
{
    const QString socketPath = QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket"));
    const QStringList arguments{QStringLiteral("--capture-area"), QStringLiteral("/tmp/\u00e9t\u00e9.png")};

    QStringList takenByEarlier;
    {
        QLocalServer earlier;
        earlier.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(earlier.listen(socketPath));
        QObject::connect(&earlier, &QLocalServer::newConnection, [&] {
            QLocalSocket* socket = earlier.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&takenByEarlier, socket] {
                QDataStream frame(socket);
                frame.setVersion(QDataStream::Qt_6_4);
                frame.startTransaction();
                QByteArray message;
                frame >> message;
                if (!frame.commitTransaction())
                    return;
                takenByEarlier = InstanceMessage::read(message).value_or(QStringList{QStringLiteral("unreadable")});
                socket->write("\x01", 1);
                socket->flush();
            });
        });
        const Outcome later = startLaterInstance(arguments);
        ASSERT_TRUE(later) << qPrintable(later.error().description());
        EXPECT_EQ(later.value(), Role::secondary);
    }
    EXPECT_EQ(takenByEarlier, arguments);

    LocalSocketInstance current(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&current, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(current.start({}));
    std::future<QByteArray> earlierStart = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(2000))
            return QByteArray("not connected");
        QDataStream frame(&socket);
        frame.setVersion(QDataStream::Qt_6_4);
        frame << InstanceMessage::write(arguments);
        socket.waitForBytesWritten(2000);
        while (socket.bytesAvailable() == 0 && socket.waitForReadyRead(5000)) {
        }
        return socket.readAll();
    });
    testing::processEventsUntil([&] { return earlierStart.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                std::chrono::seconds(10));
    EXPECT_EQ(earlierStart.get(), QByteArray(1, '\x01'));
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnInstanceThatDiedDoesNotStopTheNextStart)
{
    QFile leftover(QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    LocalSocketInstance instance(QStringLiteral("orvel"), runtimeFolder());
    const Outcome role = instance.start({});
    ASSERT_TRUE(role) << qPrintable(role.error().description());
    EXPECT_EQ(role.value(), Role::primary);
}

TEST_F(SingleInstanceTest, RefusesARuntimeFolderOthersCanEnterOrNoFolder)
{
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                               | QFile::ExeOther);
    const Outcome open = LocalSocketInstance(QStringLiteral("orvel"), runtimeFolder()).start({});
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().kind, SingleInstanceError::Kind::unsafeRuntimeFolder);
    EXPECT_FALSE(QFile::exists(QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket"))));

    const Outcome missing = LocalSocketInstance(QStringLiteral("orvel"), runtimeFolder() + QStringLiteral("/gone")).start({});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SingleInstanceError::Kind::noRuntimeFolder);

    const Outcome unset = LocalSocketInstance(QStringLiteral("orvel"), QString()).start({});
    ASSERT_FALSE(unset);
    EXPECT_EQ(unset.error().kind, SingleInstanceError::Kind::noRuntimeFolder);
}

TEST_F(SingleInstanceTest, AnOversizedFrameIsDroppedWithoutReachingTheApplication)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first.start({}));

    std::future<bool> sender = std::async(std::launch::async, [path = first.socketPath()] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000))
            return false;
        QDataStream stream(&socket);
        stream << quint32(64u << 20) << QByteArray(1024, 'x');
        socket.waitForBytesWritten(2000);
        // The primary hangs up instead of answering.
        return socket.waitForDisconnected(5000) || socket.state() == QLocalSocket::UnconnectedState;
    });
    testing::processEventsUntil([&] { return sender.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                std::chrono::seconds(10));
    EXPECT_TRUE(sender.get());
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(received.count(), 0);
}

// Sends one frame as a stranger of the same user would and reports whether
// the instance answered it.
bool answersFrame(const QString& socketPath, const QByteArray& payload)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return false;
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    socket.write(frame + payload);
    socket.waitForBytesWritten(2000);
    while (socket.bytesAvailable() == 0 && socket.waitForReadyRead(5000)) {
    }
    return socket.bytesAvailable() > 0;
}

QByteArray bigEndian(std::initializer_list<quint32> numbers)
{
    QByteArray bytes;
    for (const quint32 number : numbers) {
        QByteArray field(4, '\0');
        qToBigEndian(number, field.data());
        bytes += field;
    }
    return bytes;
}

// The largest single allocation since the last reset, where the sanitizer's
// allocator can report it (the test builds run under it).
class LargestAllocation {
public:
    static bool isWatched()
    {
#ifdef __SANITIZE_ADDRESS__
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&noteAllocation, &noteRelease) != 0;
        return installed;
#else
        return false;
#endif
    }
    static void reset() { s_largest = 0; }
    static size_t size() { return s_largest; }

private:
    static void noteAllocation(const volatile void*, size_t size)
    {
        size_t largest = s_largest;
        while (size > largest && !s_largest.compare_exchange_weak(largest, size)) {
        }
    }
    static void noteRelease(const volatile void*) {}

    static inline std::atomic<size_t> s_largest = 0;
};

TEST_F(SingleInstanceTest, HostileFramesAreDroppedAndTheInstanceKeepsAnswering)
{
    const bool allocationsWatched = LargestAllocation::isWatched();
    LargestAllocation::reset();
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first.start({}));

    const QByteArray utf16A("\0a", 2);
    const struct {
        const char* name;
        QByteArray payload;
    } frames[] = {
        {"a list that claims 0x7fffffff strings", bigEndian({0x7fffffff, 0})},
        {"a list that claims 0xffffffff strings", bigEndian({0xffffffff})},
        {"more strings than the bytes hold", bigEndian({3, 2}) + utf16A},
        {"a string longer than the bytes left", bigEndian({1, 0x7ffffffe}) + utf16A},
        {"a string of an odd length", bigEndian({1, 3}) + utf16A + "b"},
        {"bytes after the list", bigEndian({1, 2}) + utf16A + "tail"},
        {"a count cut short", QByteArray("\0\0", 2)},
        {"nothing at all", QByteArray()},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        std::future<bool> answered = std::async(std::launch::async, [&] {
            return answersFrame(first.socketPath(), frame.payload);
        });
        testing::processEventsUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    std::chrono::seconds(10));
        EXPECT_FALSE(answered.get());
    }
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(received.count(), 0);
    // No frame costs the instance much more than its own size.
    if (allocationsWatched) {
        EXPECT_LT(LargestAllocation::size(), size_t(16) << 20);
    }

    const QStringList arguments{QStringLiteral("--share"), QString(), QStringLiteral(""), QStringLiteral("\U0001F600.png")};
    const Outcome later = startLaterInstance(arguments);
    ASSERT_TRUE(later);
    EXPECT_EQ(later.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    const QStringList forwarded = received.at(0).at(0).toStringList();
    EXPECT_EQ(forwarded, arguments);
    ASSERT_EQ(forwarded.size(), arguments.size());
    EXPECT_TRUE(forwarded.at(1).isNull());
    EXPECT_FALSE(forwarded.at(2).isNull());
}

// A peer that connects and sends half a frame, or nothing, keeps only its own
// connection waiting, and only for a few seconds: later starts are still
// taken, and the instance hangs up on it.
TEST_F(SingleInstanceTest, AConnectionThatStallsMidFrameDoesNotHoldBackLaterStartsAndIsHungUpOn)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first.start({}));

    QLocalSocket silent;
    silent.connectToServer(first.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    QLocalSocket halfFrame;
    halfFrame.connectToServer(first.socketPath());
    ASSERT_TRUE(halfFrame.waitForConnected(2000));
    halfFrame.write(bigEndian({64, 1, 2}));
    ASSERT_TRUE(halfFrame.waitForBytesWritten(2000));

    const QStringList arguments{QStringLiteral("--share"), QStringLiteral("a.png")};
    const Outcome later = startLaterInstance(arguments);
    ASSERT_TRUE(later);
    EXPECT_EQ(later.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);

    EXPECT_TRUE(testing::processEventsUntil(
        [&] {
            return silent.state() == QLocalSocket::UnconnectedState && halfFrame.state() == QLocalSocket::UnconnectedState;
        },
        std::chrono::seconds(15)));
    EXPECT_EQ(received.count(), 1);
}

// The descriptors of this process.
int descriptorsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The connections that the instance and its backlog took of those that a
// program of the user's opens and sends nothing on.
std::vector<UniqueSocket> idleConnections(const QString& socketPath, int attempts)
{
    std::vector<UniqueSocket> flood;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        UniqueSocket socket = InstanceChannel::makeSocket();
        EXPECT_TRUE(socket.isValid());
        if (InstanceChannel::connectTo(socket, socketPath) == 0)
            flood.push_back(std::move(socket));
        if (attempt % 20 == 0)
            QCoreApplication::processEvents();
    }
    return flood;
}

// A program of the user's that opens connections by the hundred and sends
// nothing: the instance takes only a few at a time, and serves the next
// start once they are gone.
TEST_F(SingleInstanceTest, ConnectionsByTheHundredTakeOnlyAFewDescriptorsOfTheInstance)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first.start({}));
    const int before = descriptorsOfThisProcess();

    std::vector<UniqueSocket> flood = idleConnections(first.socketPath(), 400);
    testing::processEventsFor(std::chrono::milliseconds(300));
    // Its own sockets, the few the instance serves and nothing more.
    EXPECT_GT(flood.size(), 40u);
    EXPECT_LE(descriptorsOfThisProcess() - before, int(flood.size()) + InstanceListener::defaultLimits.connections);

    flood.clear();
    const QStringList arguments{QStringLiteral("orvel://setup")};
    const Outcome later = startLaterInstance(arguments);
    ASSERT_TRUE(later);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
}

// Idle connections that hold all the places, or that come by the dozen or
// by the hundred, all held open while a later start comes, never keep its
// request from being heard: the instance hangs up on the idlest to make
// room, however many wait.
TEST_F(SingleInstanceTest, IdleConnectionsHeldOpenNeverKeepALaterStartFromBeingHeard)
{
    for (const int idle : {InstanceListener::defaultLimits.connections, 40, 65, 400}) {
        SCOPED_TRACE(idle);
        LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        ASSERT_TRUE(first.start({}));
        const std::vector<UniqueSocket> flood = idleConnections(first.socketPath(), idle);
        ASSERT_GE(int(flood.size()), std::min(idle, 50));

        const QStringList arguments{QStringLiteral("orvel://setup?key=abc")};
        const Outcome later = startLaterInstance(arguments);

        ASSERT_TRUE(later) << qPrintable(later.error().description());
        EXPECT_EQ(later.value(), Role::secondary);
        ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
        EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
    }
}

// The running instance is found through its lock whatever runtime folder a
// later start has (another, or none, which is a private folder of the
// user's cache), also after its socket file was removed.
TEST_F(SingleInstanceTest, ALaterStartFindsTheRunningInstanceWhateverItsRuntimeFolder)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString lockFolder = InstanceFolder::userFolder(cache.path());
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder(), lockFolder);
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    const Outcome firstRole = first.start({});
    ASSERT_TRUE(firstRole) << qPrintable(firstRole.error().description());
    ASSERT_EQ(firstRole.value(), Role::primary);

    QTemporaryDir otherRuntime;
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        QString runtimeFolder;
    } laterStarts[] = {
        {"another runtime folder", otherRuntime.path()},
        {"no runtime folder", InstanceFolder::choose(QString(), cache.path())},
    };
    const auto startLater = [&](const QString& laterRuntime, const QStringList& arguments) {
        std::future<Outcome> later = std::async(std::launch::async, [&] {
            return LocalSocketInstance(QStringLiteral("orvel"), laterRuntime, lockFolder).start(arguments);
        });
        testing::processEventsUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    std::chrono::seconds(20));
        return later.get();
    };
    for (const auto& laterStart : laterStarts) {
        SCOPED_TRACE(laterStart.name);
        const QStringList arguments{QStringLiteral("--share"), QString::fromLatin1(laterStart.name)};
        const Outcome later = startLater(laterStart.runtimeFolder, arguments);
        ASSERT_TRUE(later) << qPrintable(later.error().description());
        EXPECT_EQ(later.value(), Role::secondary);
        ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() > 0; }));
        EXPECT_EQ(received.takeFirst().at(0).toStringList(), arguments);
        EXPECT_FALSE(QFileInfo::exists(QDir(laterStart.runtimeFolder).filePath(QStringLiteral("orvel.socket"))));
    }

    // The running instance makes a removed socket file again: the next
    // start reaches it and does not become a second instance.
    ASSERT_TRUE(QFile::remove(first.socketPath()));
    const Outcome reached = startLater(otherRuntime.path(), {QStringLiteral("--autostart")});
    ASSERT_TRUE(reached) << qPrintable(reached.error().description());
    EXPECT_EQ(reached.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() > 0; }));
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
    EXPECT_FALSE(QFileInfo::exists(QDir(otherRuntime.path()).filePath(QStringLiteral("orvel.socket"))));
}

// The instance is on its way out (it quit and finishes its last work): a
// start made then neither hands over to it nor fails, but waits for its end,
// past the time a busy instance is given, and runs itself.
TEST_F(SingleInstanceTest, AStartThatFindsTheInstanceOnItsWayOutWaitsForItsEndAndRunsItself)
{
    auto first = std::make_unique<LocalSocketInstance>(QStringLiteral("orvel"), runtimeFolder());
    const Outcome firstRole = first->start({});
    ASSERT_TRUE(firstRole) << qPrintable(firstRole.error().description());
    first->leave();
    EXPECT_FALSE(QFileInfo::exists(first->socketPath()));

    std::future<Outcome> later = std::async(std::launch::async, [this] {
        return LocalSocketInstance(QStringLiteral("orvel"), runtimeFolder()).start({});
    });
    testing::processEventsFor(LocalSocketInstance::handOverTime + std::chrono::seconds(1));
    EXPECT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "it waits for the end";
    first.reset();
    ASSERT_TRUE(testing::processEventsUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                            std::chrono::seconds(20)));
    const Outcome laterRole = later.get();
    ASSERT_TRUE(laterRole) << qPrintable(laterRole.error().description());
    EXPECT_EQ(laterRole.value(), Role::primary);
}

// Counts the openings of a file, by anyone: each look of a start at the
// instance's lock opens it.
class FileOpenings {
public:
    explicit FileOpenings(const QString& path) : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_watch, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~FileOpenings() { ::close(m_watch); }

    int count()
    {
        alignas(inotify_event) char events[4096];
        ssize_t read = 0;
        while ((read = ::read(m_watch, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < read;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                m_count += (event->mask & IN_OPEN) != 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_watch;
    int m_count = 0;
};

// Holds every request to end the program back, as the finish of a recording
// does.
class HeldQuit final : public QObject {
public:
    HeldQuit() { QCoreApplication::instance()->installEventFilter(this); }
    int held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        ++m_held;
        return true;
    }

private:
    int m_held = 0;
};

// Asked to end while its last work holds the request back (a recording
// finished first), the instance takes no more requests from then on: a start
// meanwhile neither hands its request to it, which would go with the
// instance, nor fails, but waits for its end and then runs itself.
TEST_F(SingleInstanceTest, AStartWhileTheQuitIsHeldBackWaitsForTheEndInsteadOfHandingOver)
{
    auto first = std::make_unique<LocalSocketInstance>(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(first.get(), &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first->start({}));
    HeldQuit hold;
    const FirstQuitRequest leaveAtQuit([&first] { first->leave(); });
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    ASSERT_EQ(hold.held(), 1) << "the request went on to the hold";

    FileOpenings looks(first->lockPath());
    std::future<Outcome> later = std::async(std::launch::async, [this] {
        return LocalSocketInstance(QStringLiteral("orvel"), runtimeFolder()).start({QStringLiteral("orvel://setup?key=abc")});
    });
    // A start that hands over looks at the lock three times at most; one that
    // waits looks again and again.
    ASSERT_TRUE(testing::processEventsUntil([&] { return looks.count() >= 6; }, std::chrono::seconds(60)))
        << "the start looked " << looks.count() << " times";
    EXPECT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "it waits for the end";

    first.reset();
    ASSERT_TRUE(testing::processEventsUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                            std::chrono::seconds(20)));
    const Outcome laterRole = later.get();
    ASSERT_TRUE(laterRole) << qPrintable(laterRole.error().description());
    EXPECT_EQ(laterRole.value(), Role::primary);
    EXPECT_EQ(received.count(), 0);
}

// An instance on its way out that never ends (it hangs, or was stopped):
// the start waits its time, then says the running one is still ending, not
// that it did not take the request, and does not run beside it.
TEST_F(SingleInstanceTest, AStartBehindAnEndingInstanceThatNeverEndsSaysItIsStillEnding)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    ASSERT_TRUE(first.start({}));
    first.leave();

    LocalSocketInstance later(QStringLiteral("orvel"), runtimeFolder(), {}, nullptr, std::chrono::milliseconds(300));
    const Outcome outcome = later.start({});

    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, SingleInstanceError::Kind::instanceEnding);
    EXPECT_TRUE(outcome.error().anotherInstanceRuns());
    EXPECT_TRUE(outcome.error().description().startsWith(QStringLiteral("Orvel is still ending"))) << qPrintable(outcome.error().description());
    EXPECT_FALSE(outcome.error().description().contains(QStringLiteral("did not take"))) << qPrintable(outcome.error().description());
}

// The open files of this process that are the file at the path.
QList<int> descriptorsOf(const QString& path)
{
    QList<int> found;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(name)).symLinkTarget() == QFileInfo(path).absoluteFilePath())
            found.append(name.toInt());
    }
    return found;
}

// The program's instance keeps its lock past the instance object, which goes
// while the process still ends its work: a start waits until the system lets
// the lock go with the process.
TEST_F(SingleInstanceTest, AKeptLockOutlivesTheInstanceUntilTheProcessLetsItGo)
{
    QString lockPath;
    {
        LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
        ASSERT_TRUE(first.start({}));
        first.keepLockUntilTheProcessEnds();
        first.leave();
        lockPath = first.lockPath();
    }
    const FileLock whileEnding(lockPath, FileLock::Opening::creatingFile);
    EXPECT_EQ(whileEnding.state(), FileLock::State::heldElsewhere);

    // As the process's end does.
    const QList<int> kept = descriptorsOf(lockPath);
    ASSERT_EQ(kept.size(), 1);
    ::close(kept.front());
    const Outcome next = LocalSocketInstance(QStringLiteral("orvel"), runtimeFolder()).start({});
    ASSERT_TRUE(next) << qPrintable(next.error().description());
    EXPECT_EQ(next.value(), Role::primary);
}

// A request larger than any instance takes is not sent, and the start says
// why at once instead of waiting for an answer that cannot come.
TEST_F(SingleInstanceTest, ARequestTooLargeToHandOverFailsSayingSo)
{
    LocalSocketInstance first(QStringLiteral("orvel"), runtimeFolder());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    ASSERT_TRUE(first.start({}));

    // Past a mebibyte of arguments as the system counts them (each path's
    // bytes and its closing zero), whatever their frame takes.
    QStringList manyFiles{QStringLiteral("--share")};
    for (qsizetype size = InstanceChannel::argumentsSize(manyFiles); size <= InstanceChannel::maximumArgumentsSize;) {
        manyFiles.append(QStringLiteral("/home/ana/Pictures/A long folder name of holiday pictures/IMG_%1.png").arg(manyFiles.size()));
        size += InstanceChannel::argumentsSize({manyFiles.constLast()});
    }
    const Outcome later = startLaterInstance(manyFiles);
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().kind, SingleInstanceError::Kind::requestTooLarge);
    EXPECT_TRUE(later.error().description().contains(QStringLiteral("too large"))) << qPrintable(later.error().description());
    EXPECT_FALSE(later.error().description().contains(QStringLiteral("within"))) << qPrintable(later.error().description());

    // One just within the bound still goes, though its frame is about twice as large.
    manyFiles.removeLast();
    ASSERT_LE(InstanceChannel::argumentsSize(manyFiles), InstanceChannel::maximumArgumentsSize);
    ASSERT_GT(InstanceChannel::frame(manyFiles).size(), 2 * InstanceChannel::maximumArgumentsSize - 64 * 1024);
    const Outcome fits = startLaterInstance(manyFiles);
    ASSERT_TRUE(fits) << qPrintable(fits.error().description());
    EXPECT_EQ(fits.value(), Role::secondary);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), manyFiles);
}

// As an instance that was stopped (SIGSTOP) or hangs: connections are taken
// and never answered. The later start says so instead of ending as if its
// arguments were taken, and does not take over.
TEST_F(SingleInstanceTest, AnInstanceThatDoesNotAnswerKeepsItsSocketAndTheLaterStartFailsSayingSo)
{
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(silent.listen(QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket"))));

    const Outcome later = startLaterInstance({QStringLiteral("--share"), QStringLiteral("a.png")});
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().kind, SingleInstanceError::Kind::instanceUnreachable);
    EXPECT_TRUE(later.error().description().contains(QStringLiteral("already running"))) << qPrintable(later.error().description());

    // The silent instance still owns the socket: a new start reaches it.
    QLocalSocket probe;
    probe.connectToServer(QDir(runtimeFolder()).filePath(QStringLiteral("orvel.socket")));
    EXPECT_TRUE(probe.waitForConnected(2000)) << qPrintable(probe.errorString());
}

TEST_F(SingleInstanceTest, WithoutAPrivateRuntimeFolderTheChannelMovesToAPrivateFolderOfTheUsersOwn)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString fallback = QDir(cache.path()).filePath(QStringLiteral("orvel-instance"));
    EXPECT_EQ(InstanceFolder::choose(runtimeFolder(), cache.path()), runtimeFolder());
    EXPECT_FALSE(QFileInfo::exists(fallback));

    const QString openFolder = QDir(cache.path()).filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(openFolder));
    QFile::setPermissions(openFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther);
    const struct {
        const char* name;
        QString runtimeFolder;
    } unusable[] = {
        {"not set", QString()},
        {"missing", runtimeFolder() + QStringLiteral("/gone")},
        {"open to others", openFolder},
    };
    for (const auto& runtime : unusable) {
        SCOPED_TRACE(runtime.name);
        const QString chosen = InstanceFolder::choose(runtime.runtimeFolder, cache.path());
        EXPECT_EQ(chosen, fallback);
        EXPECT_EQ(InstanceFolder::stateOf(chosen), InstanceFolder::State::usable);
        // Left open by someone (an older umask): it is closed again.
        QFile::setPermissions(fallback, QFile::permissions(fallback) | QFile::ReadGroup | QFile::ExeGroup);
    }

    LocalSocketInstance first(QStringLiteral("orvel"), InstanceFolder::choose(QString(), cache.path()));
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    const Outcome firstRole = first.start({});
    ASSERT_TRUE(firstRole) << qPrintable(firstRole.error().description());
    EXPECT_EQ(firstRole.value(), Role::primary);
    std::future<Outcome> later = std::async(std::launch::async, [&cache] {
        return LocalSocketInstance(QStringLiteral("orvel"), InstanceFolder::choose(QString(), cache.path()))
            .start({QStringLiteral("--share")});
    });
    testing::processEventsUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                std::chrono::seconds(10));
    const Outcome laterRole = later.get();
    ASSERT_TRUE(laterRole);
    EXPECT_EQ(laterRole.value(), Role::secondary);
    EXPECT_TRUE(testing::processEventsUntil([&] { return received.count() == 1; }));
}

} // namespace
} // namespace orvel
