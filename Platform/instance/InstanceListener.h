#pragma once

#include "Platform/core/Result.h"
#include "Platform/instance/UniqueSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

namespace orvel {

// The running instance's side of the single-instance channel: listens on a
// socket file made for the user only, takes the frames of later starts on
// the thread's event loop and answers each one it could read. Peers running
// as another user are hung up on, and so is a frame that is too large or not
// exactly one InstanceMessage, before anything reaches the application.
// Only a few connections are served at once, and each one only for a few
// seconds: a connection that has not sent its whole frame by then is hung up
// on. A new connection is always taken, and what it has sent is read at
// once; when all places are taken, the connection that has sent nothing for
// the longest is hung up on to make room. So a program of the user's that
// opens connections by the thousand and sends nothing costs the instance
// neither its descriptors nor its processor, and never keeps a later start,
// which sends its frame as it connects, from being heard. A socket file
// removed while it listens is made again at once, so that later starts still
// find the instance.
class InstanceListener final : public QObject {
    Q_OBJECT

public:
    struct Limits {
        // The time a connection has to send its whole frame.
        std::chrono::milliseconds frameTime;
        // The connections served at once.
        int connections;
    };
    static constexpr Limits defaultLimits{std::chrono::milliseconds(3000), 16};

    explicit InstanceListener(Limits limits = defaultLimits, QObject* parent = nullptr);
    // Removes the socket file it listened on.
    ~InstanceListener() override;

    // Listens on a new socket file at the path, in place of whatever file is
    // there: the caller has made sure no instance listens on it.
    Result<void, QString> listen(const QString& socketPath);
    // Stops listening, hangs up on the connections still sending, and
    // removes the socket file: later starts find nobody.
    void close();

signals:
    void argumentsReceived(const QStringList& arguments);

private:
    class Connection;

    void acceptConnections();
    // Hangs up on the connection that has sent nothing for the longest.
    void endStalestConnection();
    void connectionEnded();
    // The socket file changed: when it is no longer this listener's, listens anew.
    void socketFileChanged();

    const Limits m_limits;
    int m_connections = 0;
    QString m_socketPath;
    UniqueSocket m_socket;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // The socket file's inode while it is this listener's.
    quint64 m_socketInode = 0;
    std::unique_ptr<QFileSystemWatcher> m_socketFileWatcher;
};

} // namespace orvel
