#include "Platform/instance/LocalSocketInstance.h"
#include "Platform/testing/EventLoop.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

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

} // namespace
} // namespace orvel
