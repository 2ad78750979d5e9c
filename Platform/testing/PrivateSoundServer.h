#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace orvel::testing {

// A PulseAudio daemon of the test's own, so that parallel tests never hear
// each other and no test depends on the machine's sound devices: one null
// sink, whose monitor (remapped into a source of its own) is the default
// microphone, and on request a sine tone played into that sink. The daemon and
// its runtime folder end with the object. The null sink works two seconds
// ahead until a client asks for less, so a recording's first samples can take
// that long to arrive.
//
// The constructor points this process's PULSE_SERVER at the daemon, so create
// the object before anything in the process connects to a sound server (Qt
// Multimedia connects once, on its first use); the destructor restores the
// earlier value. One at a time per process.
class PrivateSoundServer {
public:
    // The default source, which hears what the null sink plays, by the name
    // the server and Qt Multimedia give it.
    static QString microphoneName();

    // A sine tone of its own that the server hands over in blocks of two
    // seconds, as a source of a fixed latency does, when asked for one.
    static QString blockSourceName();

    explicit PrivateSoundServer(std::optional<int> toneHertz = std::nullopt,
                                std::optional<int> blockSourceHertz = std::nullopt);
    ~PrivateSoundServer();

    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    // The server's address, as PULSE_SERVER holds it.
    const QString& address() const { return m_address; }
    QString runtimeFolder() const { return m_runtimeFolder.path(); }
    qint64 processId() const { return m_daemon.processId(); }

    // The environment of a child process that should use this server.
    QProcessEnvironment environment() const;

    // Suspends the source, as the server does with a device that drops out,
    // or resumes it; whether the server did.
    bool suspendSource(const QString& source, bool suspended) const;

private:
    QProcessEnvironment daemonEnvironment() const;
    QString writeScript(std::optional<int> toneHertz, std::optional<int> blockSourceHertz,
                        const QString& socketPath) const;
    bool waitUntilListening(const QString& socketPath);

    QTemporaryDir m_runtimeFolder;
    QProcess m_daemon;
    QString m_address;
    std::optional<QByteArray> m_earlierServer;
};

} // namespace orvel::testing
