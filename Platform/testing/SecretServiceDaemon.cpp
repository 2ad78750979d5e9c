/*
 * Runs gnome-keyring-daemon as a child process on the private bus and judges it by whether
 * org.freedesktop.secrets has an owner there. Construction starts it and waits for the name; a
 * restart ends the process, waits until the name is free and starts again with the same runtime
 * folder and keyring choice. Pausing and resuming are plain process signals.
 */
#include "Platform/testing/SecretServiceDaemon.h"

#include "Platform/testing/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>

#include <chrono>

#include <signal.h>

namespace orvel::testing {

// The empty address kept for a bus that is not running makes start() return early, so isRunning()
// stays false.
SecretServiceDaemon::SecretServiceDaemon(const PrivateSessionBus& bus, Keyring keyring)
    : m_busAddress(bus.isRunning() ? bus.address() : QString()), m_keyring(keyring)
{
    start();
}

SecretServiceDaemon::~SecretServiceDaemon()
{
    stop();
}

void SecretServiceDaemon::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty() || m_busAddress.isEmpty())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
    if (m_keyring == Keyring::unlockedLogin)
        arguments.append(QStringLiteral("--unlock"));
    m_daemon.start(program, arguments);
    if (!m_daemon.waitForStarted())
        return;
    if (m_keyring == Keyring::unlockedLogin)
        m_daemon.write("test-keyring-password");
    // With --unlock the daemon reads the password from its standard input up to the end, so the
    // channel has to close before the wait for the name.
    m_daemon.closeWriteChannel();
    m_running = waitForName(true);
}

void SecretServiceDaemon::stop()
{
    // A process held by SIGSTOP acts on SIGTERM only once it continues; without this, a paused
    // daemon would sit out the timeout of waitForFinished().
    resume();
    m_daemon.terminate();
    m_daemon.waitForFinished();
    m_running = false;
}

bool SecretServiceDaemon::restart()
{
    stop();
    // The new daemon would not start while the old one's name is still owned.
    if (waitForName(false))
        start();
    return m_running;
}

bool SecretServiceDaemon::waitForName(bool owned)
{
    const QString connectionName = QStringLiteral("secret-service-probe");
    QDBusConnection probe = QDBusConnection::connectToBus(m_busAddress, connectionName);
    const bool reached = processEventsUntil([&] {
        return probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value() == owned;
    }, std::chrono::seconds(10));
    QDBusConnection::disconnectFromBus(connectionName);
    return reached;
}

QByteArray SecretServiceDaemon::messages()
{
    // readAll() empties the process's buffer, so the output is gathered here and a later call
    // still returns the earlier text.
    m_messages += m_daemon.readAll();
    return m_messages;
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

} // namespace orvel::testing
