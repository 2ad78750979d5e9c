#pragma once

#include "Platform/testing/PrivateSessionBus.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvel::testing {

// gnome-keyring's Secret Service on the private bus, with an unlocked login
// keyring in the test's home, or with no keyring at all, as on a desktop that
// never made one. isRunning() is false when it is not installed.
class SecretServiceDaemon {
public:
    enum class Keyring { unlockedLogin, none };

    explicit SecretServiceDaemon(const PrivateSessionBus& bus, Keyring keyring = Keyring::unlockedLogin);
    ~SecretServiceDaemon();

    bool isRunning() const { return m_running; }

    // Stops the daemon where it is, so that calls wait for it, and lets it go on.
    void pause();
    void resume();

    // Ends the daemon and starts a new one on the same keyring, as when the
    // desktop's daemon crashes and another is started in its place; whether
    // the new one runs.
    bool restart();

    // What the daemon has written to its output so far (its messages about
    // prompts it could not show, for one).
    QByteArray messages();

private:
    void start();
    void stop();
    // Runs the event loop until the Secret Service's name has an owner (or has none).
    bool waitForName(bool owned);
    void signal(int number);

    const QString m_busAddress;
    const Keyring m_keyring;
    QTemporaryDir m_runtimeFolder;
    QProcess m_daemon;
    bool m_running = false;
    QByteArray m_messages;
};

} // namespace orvel::testing
