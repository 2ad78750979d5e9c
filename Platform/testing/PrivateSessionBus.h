#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace orvel::testing {

// A D-Bus session bus of the test's own (dbus-daemon), so that parallel tests
// never meet on one bus and a notification server can be started and stopped
// at will. The bus ends with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }

    // Makes this bus the process's session bus (QDBusConnection::sessionBus()
    // and libraries that look for it), as long as nothing connected earlier.
    void makeSessionBus() const;

    // The bus that is this process's session bus from the first call until
    // the application object goes. GIO, under the keyring library, keeps the
    // first session-bus connection of a process for the process's life and
    // ends the process when that bus closes: the tests that reach the keyring
    // share this bus instead of each making a session bus of its own.
    static PrivateSessionBus& ofThisProcess();

    // A new connection to the bus, under a name unique in this process.
    QDBusConnection connect(const QString& name);
    // The environment of a child process that should use this bus.
    QProcessEnvironment environment() const;

    // Runs the event loop until the name has an owner (or has none).
    bool waitForOwner(const QString& name, bool owned = true);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
    std::optional<QDBusConnection> m_probe;
};

} // namespace orvel::testing
