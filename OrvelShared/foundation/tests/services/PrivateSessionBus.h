#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvel::testing {

// A D-Bus session bus of the test's own, with no services to start on
// demand, made the process's session bus. Create it before anything talks to
// the session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// gnome-keyring's Secret Service on the private bus, with an unlocked login
// keyring in the test's home. isRunning() is false when it is not installed.
class SecretServiceDaemon {
public:
    explicit SecretServiceDaemon(const PrivateSessionBus& bus);
    ~SecretServiceDaemon();

    bool isRunning() const { return m_running; }

private:
    QTemporaryDir m_runtimeFolder;
    QProcess m_daemon;
    bool m_running = false;
};

} // namespace orvel::testing
