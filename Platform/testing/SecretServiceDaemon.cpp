#include "Platform/testing/SecretServiceDaemon.h"

#include "Platform/testing/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>

#include <chrono>

#include <signal.h>

namespace orvel::testing {

SecretServiceDaemon::SecretServiceDaemon(const PrivateSessionBus& bus)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty() || !bus.isRunning())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                             QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted())
        return;
    m_daemon.write("test-keyring-password");
    m_daemon.closeWriteChannel();

    QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secret-service-probe"));
    m_running = processEventsUntil([&] {
        return probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    }, std::chrono::seconds(10));
    QDBusConnection::disconnectFromBus(QStringLiteral("secret-service-probe"));
}

void SecretServiceDaemon::pause()
{
    signal(SIGSTOP);
}

void SecretServiceDaemon::resume()
{
    signal(SIGCONT);
}

void SecretServiceDaemon::signal(int number)
{
    // Never 0: that would reach the whole process group.
    if (const qint64 daemon = m_daemon.processId(); daemon > 0)
        ::kill(pid_t(daemon), number);
}

SecretServiceDaemon::~SecretServiceDaemon()
{
    resume();
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

} // namespace orvel::testing
