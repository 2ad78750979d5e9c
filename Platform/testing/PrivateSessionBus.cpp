/*
 * Runs a dbus-daemon as a child process and reads its address from the first line it prints. That
 * address is what the other methods hand out, and it stays empty when the start fails. connect()
 * records each connection's name so that the destructor can drop them all before it ends the
 * daemon.
 */
#include "Platform/testing/PrivateSessionBus.h"

#include "Platform/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace orvel::testing {

PrivateSessionBus::PrivateSessionBus()
{
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // The daemon ends with the test process however that ends: a test that
    // is killed or crashes runs no destructor, and its bus would outlive the
    // test run.
    const pid_t testProcess = ::getpid();
    // Runs in the child before dbus-daemon replaces it. If the test process died before prctl()
    // took effect, no signal would follow; the changed parent id reveals that case.
    m_daemon.setChildProcessModifier([testProcess] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != testProcess)
            ::_exit(1);
    });
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=" ORVEL_PRIVATE_SESSION_BUS_CONFIG),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted())
        return;
    // The address can arrive in pieces, so this waits for a whole line, or until five seconds pass
    // without output.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

void PrivateSessionBus::makeSessionBus() const
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSessionBus& PrivateSessionBus::ofThisProcess()
{
    // Held by pointer, so that no static destructor ends the bus; the post routine does so when
    // the application object is destroyed.
    static PrivateSessionBus* const bus = [] {
        auto* made = new PrivateSessionBus;
        made->makeSessionBus();
        // Ended while the event loop it was started on still exists.
        qAddPostRoutine([] { delete bus; });
        return made;
    }();
    return *bus;
}

QDBusConnection PrivateSessionBus::connect(const QString& name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

QProcessEnvironment PrivateSessionBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

bool PrivateSessionBus::waitForOwner(const QString& name, bool owned)
{
    // Made on the first call and kept, since the connection's name may be used only once.
    if (!m_probe)
        m_probe = connect(QStringLiteral("private-bus-probe"));
    QDBusConnection probe = *m_probe;
    return processEventsUntil([&] { return probe.interface()->isServiceRegistered(name).value() == owned; });
}

} // namespace orvel::testing
