#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>
#include <signal.h>
#include <string>

using orvel::testing::PrivateSessionBus;

namespace {

// The processes the process's main thread started, as the kernel lists them.
QList<qint64> childrenOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> pids;
    if (!children.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray& field : children.readAll().split(' ')) {
        if (const qint64 child = field.trimmed().toLongLong(); child > 0)
            pids.append(child);
    }
    return pids;
}

// Whether the process has ended: gone, or a zombie nobody has reaped yet.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state follows the parenthesised name, which may hold spaces.
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) == "Z";
}

// Run as a child that the test below kills: makes a bus and keeps it until
// its standard input closes.
TEST(PrivateSessionBusTest, DISABLED_KeepsABusUntilItsInputCloses)
{
    const PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    std::cout << "bus running" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// A test process that is killed or crashes runs no destructor; its bus ends
// with it all the same instead of living on after the test run.
TEST(PrivateSessionBusTest, TheBusEndsWithATestProcessThatIsKilled)
{
    QProcess child;
    orvel::testing::ChildTest::start(child, QStringLiteral("PrivateSessionBusTest.DISABLED_KeepsABusUntilItsInputCloses"),
                                     QProcessEnvironment::systemEnvironment());
    // The child is a whole test program under the sanitizers that starts a
    // bus daemon: on a busy machine that takes many seconds, so the test
    // waits for its line, or for its end.
    const auto busRunning = [&child] { return child.peek(1 << 16).contains("bus running"); };
    while (!busRunning() && child.waitForReadyRead(-1)) {}
    ASSERT_TRUE(busRunning()) << child.readAll().toStdString();
    const QList<qint64> daemons = childrenOf(child.processId());
    ASSERT_EQ(daemons.size(), 1) << "the child's bus is its only child";

    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());

    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return hasEnded(daemons.front()); }, std::chrono::seconds(60)))
        << "the killed test's dbus-daemon " << daemons.front() << " still runs";
    if (!hasEnded(daemons.front()))
        ::kill(pid_t(daemons.front()), SIGTERM);
}

} // namespace
