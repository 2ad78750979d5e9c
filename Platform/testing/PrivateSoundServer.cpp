#include "Platform/testing/PrivateSoundServer.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <chrono>

namespace orvel::testing {

namespace {

const QString sinkName = QStringLiteral("orvel_test_sink");
const QString microphone = QStringLiteral("orvel_test_microphone");
const QString blockSource = QStringLiteral("orvel_test_block_source");

} // namespace

QString PrivateSoundServer::microphoneName()
{
    return microphone;
}

QString PrivateSoundServer::blockSourceName()
{
    return blockSource;
}

PrivateSoundServer::PrivateSoundServer(std::optional<int> toneHertz, std::optional<int> blockSourceHertz)
    : m_runtimeFolder(QDir::tempPath() + QStringLiteral("/orvel-sound.XXXXXX"))
{
    if (!m_runtimeFolder.isValid())
        return;
    const QString socketPath = m_runtimeFolder.filePath(QStringLiteral("native"));
    const QString logPath = m_runtimeFolder.filePath(QStringLiteral("daemon.log"));
    const QString script = writeScript(toneHertz, blockSourceHertz, socketPath);
    if (script.isEmpty())
        return;

    // The script alone (-n: no default.pa of the machine or of a user), as
    // our child in the foreground, up while no client is connected, and its
    // log in the runtime folder rather than in the system journal.
    //
    // Tests run as root on the build machines. PulseAudio then only warns that
    // it is meant to run as root with --system, and carries on as a daemon of
    // its user, which is all a test needs: everything it keeps lives in the
    // runtime folder (see daemonEnvironment()). --realtime=no and
    // --high-priority=no keep it from using root's right to raise its
    // scheduling priority above the tests around it.
    m_daemon.setProcessEnvironment(daemonEnvironment());
    m_daemon.setStandardErrorFile(logPath);
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("-F"), script, QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                    QStringLiteral("--log-target=stderr")});
    if (!m_daemon.waitForStarted())
        return;
    if (!waitUntilListening(socketPath)) {
        QFile log(logPath);
        log.open(QIODevice::ReadOnly);
        qWarning("The private sound server did not start:\n%s", log.readAll().constData());
        return;
    }

    m_address = QStringLiteral("unix:") + socketPath;
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        m_earlierServer = qgetenv("PULSE_SERVER");
    // libpulse asks no other server, and never starts one, once it is named.
    qputenv("PULSE_SERVER", m_address.toUtf8());
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (isRunning()) {
        if (m_earlierServer)
            qputenv("PULSE_SERVER", *m_earlierServer);
        else
            qunsetenv("PULSE_SERVER");
    }
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QProcessEnvironment PrivateSoundServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), m_address);
    return environment;
}

bool PrivateSoundServer::suspendSource(const QString& source, bool suspended) const
{
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("suspend-source"), source, suspended ? QStringLiteral("1") : QStringLiteral("0")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

QProcessEnvironment PrivateSoundServer::daemonEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its cookie, state and runtime files go into the runtime folder, and it
    // reads no daemon.conf of the machine or of a user.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(variable), m_runtimeFolder.path());
    environment.insert(QStringLiteral("PULSE_CONFIG"), QStringLiteral("/dev/null"));
    // On a session bus it claims the one name org.PulseAudio1 and exits when
    // another test's daemon holds it already; with no bus it only warns.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return environment;
}

// The daemon's whole configuration. The microphone is the null sink's monitor
// remapped into a source of its own: Qt Multimedia, like the desktop's mixers,
// leaves monitors out of the microphones it lists. The native protocol comes
// last: its socket appears once everything above is loaded, so a listening
// socket means ready. Clients need no cookie, as the test and the daemon have
// different homes.
QString PrivateSoundServer::writeScript(std::optional<int> toneHertz, std::optional<int> blockSourceHertz,
                                        const QString& socketPath) const
{
    QString script = QStringLiteral("load-module module-null-sink sink_name=%1\n"
                                    "load-module module-remap-source source_name=%2 master=%1.monitor\n"
                                    "set-default-sink %1\n"
                                    "set-default-source %2\n")
                         .arg(sinkName, microphone);
    if (toneHertz)
        script += QStringLiteral("load-module module-sine sink=%1 frequency=%2\n").arg(sinkName).arg(*toneHertz);
    // PulseAudio's sine source keeps a fixed latency of two seconds, whatever
    // a stream asks for.
    if (blockSourceHertz) {
        script += QStringLiteral("load-module module-sine-source source_name=%1 frequency=%2\n")
                      .arg(blockSource)
                      .arg(*blockSourceHertz);
    }
    script += QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=\"%1\"\n").arg(socketPath);

    const QString path = m_runtimeFolder.filePath(QStringLiteral("server.pa"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return {};
    return path;
}

bool PrivateSoundServer::waitUntilListening(const QString& socketPath)
{
    const auto listening = [&] {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        return probe.waitForConnected(0);
    };
    return processEventsUntil([&] { return m_daemon.state() != QProcess::Running || listening(); },
                              std::chrono::seconds(20))
        && m_daemon.state() == QProcess::Running;
}

} // namespace orvel::testing
