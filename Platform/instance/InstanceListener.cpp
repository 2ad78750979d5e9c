#include "Platform/instance/InstanceListener.h"

#include "Platform/instance/InstanceChannel.h"
#include "Platform/instance/InstanceMessage.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel {

namespace {

// As many connections as a burst of starts makes wait to be taken.
constexpr int backlog = 50;
// The connections taken at each turn of the event loop, so that those taken
// at the turn before are read before any of them can be the stalest.
constexpr int acceptedAtOnce = 4;

bool peerIsSameUser(const UniqueSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket.descriptor(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

// The inode of the file at the path; 0 when there is none.
quint64 inodeAt(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

QString systemError(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// One later start's connection: reads its frame as it arrives and ends
// itself once it has answered, hung up, or let its time pass.
class InstanceListener::Connection final : public QObject {
public:
    Connection(UniqueSocket socket, InstanceListener& listener)
        : QObject(&listener), m_listener(listener), m_socket(std::move(socket)),
          m_notifier(m_socket.descriptor(), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Connection::readAvailable);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &Connection::end);
        m_deadline.start(listener.m_limits.frameTime);
    }

    bool isServing() const { return m_socket.isValid(); }
    // When it last sent something, or was taken.
    std::chrono::steady_clock::time_point lastHeard() const { return m_lastHeard; }

    // Reads what came with the connection: a later start sends its frame at once.
    void readAvailable()
    {
        char block[16384];
        for (;;) {
            const ssize_t received = ::recv(m_socket.descriptor(), block, sizeof block, 0);
            if (received > 0) {
                m_lastHeard = std::chrono::steady_clock::now();
                m_received.append(block, received);
                if (frameIsComplete())
                    return;
                continue;
            }
            if (received < 0 && errno == EINTR)
                continue;
            // Waits for more unless the peer has gone or failed.
            if (received < 0 && errno == EAGAIN)
                return;
            end();
            return;
        }
    }

    // Hangs up, unanswered unless it answered already.
    void end()
    {
        if (!m_socket.isValid())
            return;
        m_notifier.setEnabled(false);
        m_deadline.stop();
        m_socket = UniqueSocket();
        deleteLater();
        m_listener.connectionEnded();
    }

private:
    // Answers and ends a complete frame, or ends one that is not to be read;
    // whether it ended.
    bool frameIsComplete()
    {
        const std::optional<quint32> length = InstanceChannel::announcedLength(m_received);
        if (!length)
            return false;
        if (*length > InstanceChannel::maximumFrameSize) {
            end();
            return true;
        }
        if (m_received.size() < InstanceChannel::frameHeaderSize + qsizetype(*length))
            return false;
        const std::optional<QStringList> arguments =
            InstanceMessage::read(QByteArrayView(m_received).sliced(InstanceChannel::frameHeaderSize, *length));
        if (arguments)
            ::send(m_socket.descriptor(), &InstanceChannel::acceptedReply, 1, MSG_NOSIGNAL);
        end();
        if (arguments)
            emit m_listener.argumentsReceived(*arguments);
        return true;
    }

    InstanceListener& m_listener;
    UniqueSocket m_socket;
    QSocketNotifier m_notifier;
    QTimer m_deadline;
    QByteArray m_received;
    std::chrono::steady_clock::time_point m_lastHeard = std::chrono::steady_clock::now();
};

InstanceListener::InstanceListener(Limits limits, QObject* parent) : QObject(parent), m_limits(limits) {}

InstanceListener::~InstanceListener()
{
    close();
}

void InstanceListener::close()
{
    m_socketFileWatcher.reset();
    m_notifier.reset();
    // A start whose request is still arriving hears no answer: it finds the
    // instance gone, or on its way out, and does not take its request for
    // taken.
    for (QObject* child : children()) {
        if (auto* connection = dynamic_cast<Connection*>(child))
            connection->end();
    }
    if (!m_socket.isValid())
        return;
    // Only the file this listener made: another may stand in its place.
    const QByteArray encodedPath = QFile::encodeName(m_socketPath);
    if (inodeAt(encodedPath) == m_socketInode)
        ::unlink(encodedPath.constData());
    m_socket = UniqueSocket();
}

Result<void, QString> InstanceListener::listen(const QString& socketPath)
{
    using Outcome = Result<void, QString>;
    UniqueSocket socket = InstanceChannel::makeSocket();
    if (!socket.isValid())
        return Outcome::failure(systemError("socket", errno));
    const QByteArray encodedPath = QFile::encodeName(socketPath);
    ::unlink(encodedPath.constData());
    if (const int error = InstanceChannel::bindTo(socket, socketPath); error != 0)
        return Outcome::failure(systemError("bind", error));
    // The folder is the user's alone already; the socket is too.
    if (::chmod(encodedPath.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.descriptor(), backlog) != 0) {
        const int error = errno;
        ::unlink(encodedPath.constData());
        return Outcome::failure(systemError("listen", error));
    }
    m_socketPath = socketPath;
    m_socket = std::move(socket);
    m_socketInode = inodeAt(encodedPath);
    m_notifier = std::make_unique<QSocketNotifier>(m_socket.descriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InstanceListener::acceptConnections);
    // Removing the file (its link count changes) is heard at once, without
    // looking at the folder again and again.
    if (!m_socketFileWatcher) {
        m_socketFileWatcher = std::make_unique<QFileSystemWatcher>();
        connect(m_socketFileWatcher.get(), &QFileSystemWatcher::fileChanged, this, &InstanceListener::socketFileChanged);
    }
    // The watch follows the new file.
    m_socketFileWatcher->removePath(socketPath);
    m_socketFileWatcher->addPath(socketPath);
    return Outcome::success();
}

void InstanceListener::socketFileChanged()
{
    if (!m_socket.isValid() || inodeAt(QFile::encodeName(m_socketPath)) == m_socketInode)
        return;
    // The lock keeps every other instance out: whatever is there now is no
    // instance's socket.
    if (const Result<void, QString> listening = listen(m_socketPath); !listening)
        qWarning("The single-instance socket %s was removed and could not be made again: %s", qPrintable(m_socketPath),
                 qPrintable(listening.error()));
}

void InstanceListener::acceptConnections()
{
    for (int taken = 0; taken < acceptedAtOnce && m_socket.isValid();) {
        UniqueSocket accepted(::accept4(m_socket.descriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!accepted.isValid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peerIsSameUser(accepted))
            continue;
        ++taken;
        if (m_connections >= m_limits.connections)
            endStalestConnection();
        ++m_connections;
        (new Connection(std::move(accepted), *this))->readAvailable();
    }
}

void InstanceListener::endStalestConnection()
{
    Connection* stalest = nullptr;
    for (QObject* child : children()) {
        auto* connection = dynamic_cast<Connection*>(child);
        // One hung up on already waits only for its deletion.
        if (connection && connection->isServing() && (!stalest || connection->lastHeard() < stalest->lastHeard()))
            stalest = connection;
    }
    if (stalest)
        stalest->end();
}

void InstanceListener::connectionEnded()
{
    --m_connections;
}

} // namespace orvel
