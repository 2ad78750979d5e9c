/*
 * Runs a session bus and a Secret Service on it as child processes, which the destructors stop.
 * The bus starts from a configuration written into its own temporary folder, and the address it
 * prints goes into this process's environment and on to the keyring daemon. A failed start throws
 * nothing and leaves isRunning() false, so callers have to ask.
 */
#include "OrvelShared/foundation/tests/services/PrivateSessionBus.h"

#include "Platform/testing/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>

#include <chrono>

namespace orvel::testing {

namespace {

// The %1 becomes the bus's temporary folder, so the socket is made there.
const char* const busConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const QString configurationPath = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile configuration(configurationPath);
    if (!configuration.open(QIODevice::WriteOnly))
        return;
    configuration.write(QString::fromLatin1(busConfiguration).arg(m_folder.path()).toUtf8());
    configuration.close();

    // Without --nofork the daemon would detach and terminate() would miss it. The address goes to
    // standard output, where the constructor waits for it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configurationPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead())
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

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
    // With --unlock the daemon reads the password up to the end of its input, so the channel must
    // be closed.
    m_daemon.closeWriteChannel();

    QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secret-service-probe"));
    // A started process doesn't own its bus name yet, so this waits up to ten seconds for it to
    // appear.
    m_running = processEventsUntil([&] {
        return probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    }, std::chrono::seconds(10));
    QDBusConnection::disconnectFromBus(QStringLiteral("secret-service-probe"));
}

SecretServiceDaemon::~SecretServiceDaemon()
{
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

} // namespace orvel::testing
