#pragma once

#include "Platform/core/FileLock.h"
#include "Platform/instance/InstanceListener.h"
#include "Platform/instance/SingleInstance.h"

#include <chrono>

namespace orvel {

// The single-instance channel as a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR/<name>.socket). The folder must belong to the user and be
// closed to everyone else, and the socket itself is made for the user only;
// the primary instance also checks that each peer runs as the same user.
//
// The primary instance holds a lock (<name>.lock) for as long as it runs, in
// a folder that every start of the user finds whatever its environment, and
// writes its socket's path into it. So a start with another runtime folder,
// or none, or after the socket file was removed, still knows that an
// instance runs: it hands over to the socket written in the lock, and never
// runs beside it. Since the system lets the lock go when the process ends,
// however it ends, no lock is ever left behind.
//
// A start's arguments travel as one frame (InstanceChannel) and are answered
// with one byte once the primary has taken them. A primary that is busy (all
// its places taken) or does not answer is given a few seconds; a start that
// could not hand over by then fails, naming why, instead of ending as if its
// arguments were taken. An instance on its way out says so in its lock and
// stops listening: a start that finds it so waits for its end, up to a
// bound, and then runs itself. The program's instance keeps its lock until
// the process has ended, past its own destruction, so that a start never runs
// beside what is left of it (threads ending their work, its files still
// open). The channel is plain system sockets, so that no networking library
// is loaded at every start for it.
class LocalSocketInstance final : public SingleInstance {
    Q_OBJECT

public:
    // How long a later start tries to hand over to a busy instance.
    static constexpr std::chrono::milliseconds handOverTime{8000};
    // How long a start waits for an instance on its way out to end: longer
    // than the program gives its last work (a recording, withdrawals).
    static constexpr std::chrono::milliseconds endingInstanceTime{60000};

    // Without a lock folder the lock lives beside the socket.
    explicit LocalSocketInstance(QString name, QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QString lockFolder = {}, QObject* parent = nullptr,
                                 std::chrono::milliseconds endingInstanceWait = endingInstanceTime);
    ~LocalSocketInstance() override;

    Result<Role, SingleInstanceError> start(const QStringList& arguments) override;
    // The same for a start whose own arguments took givenSize bytes as the
    // system counts them (InstanceChannel::argumentsSize), which may be more
    // than the arguments it hands over (a link given many times goes over
    // once): a request beyond the bound by either count is refused.
    Result<Role, SingleInstanceError> start(const QStringList& arguments, qsizetype givenSize);
    // The primary instance is on its way out: later starts no longer hand
    // over to it but wait for its end. Starts whose requests are still
    // arriving are hung up on unanswered, and wait as well.
    void leave();
    // The lock, once held, outlives this object: the system lets it go when
    // the process ends.
    void keepLockUntilTheProcessEnds();

    QString socketPath() const;
    QString lockPath() const;

private:
    Result<void, SingleInstanceError> checkFolder(const QString& folder) const;
    Result<Role, SingleInstanceError> becomePrimary();
    // What the running instance wrote into its lock: its socket's path, the
    // ending mark, or nothing yet.
    QString runningInstancesLock() const;
    // Whether the running instance said it is on its way out.
    bool runningInstanceEnds(const FileLock& lock) const;
    // Replaces what the lock says.
    bool writeLock(const QByteArray& content);

    const QString m_name;
    const QString m_runtimeFolder;
    const QString m_lockFolder;
    const std::chrono::milliseconds m_endingInstanceTime;
    FileLock m_lock;
    bool m_lockOutlivesInstance = false;
    InstanceListener m_listener;
};

} // namespace orvel
