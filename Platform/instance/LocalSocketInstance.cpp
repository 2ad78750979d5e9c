#include "Platform/instance/LocalSocketInstance.h"

#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/InstanceMessage.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

namespace orvel {

namespace {

constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;
// The arguments of one start never come near this; a larger frame is refused.
constexpr quint32 maximumFrameSize = 1 << 20;
constexpr char acceptedReply = '\x01';
constexpr std::chrono::milliseconds connectTimeout{1000};
constexpr std::chrono::milliseconds lockTimeout{5000};

bool peerIsSameUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

LocalSocketInstance::LocalSocketInstance(QString name, QString runtimeFolder, QObject* parent)
    : SingleInstance(parent), m_name(std::move(name)), m_runtimeFolder(std::move(runtimeFolder))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &LocalSocketInstance::acceptConnection);
}

LocalSocketInstance::~LocalSocketInstance() = default;

QString LocalSocketInstance::socketPath() const
{
    return QDir(m_runtimeFolder).filePath(m_name + QStringLiteral(".socket"));
}

Result<SingleInstance::Role, SingleInstanceError> LocalSocketInstance::start(const QStringList& arguments)
{
    using Outcome = Result<Role, SingleInstanceError>;
    if (Result<void, SingleInstanceError> checked = checkRuntimeFolder(); !checked)
        return Outcome::failure(checked.error());

    QLockFile lock(QDir(m_runtimeFolder).filePath(m_name + QStringLiteral(".lock")));
    if (!lock.tryLock(static_cast<int>(lockTimeout.count())))
        return Outcome::failure({SingleInstanceError::Kind::channelFailed, QStringLiteral("the start lock is held")});

    switch (forward(arguments)) {
    case HandOver::taken:
    case HandOver::unanswered:
        // A running instance that is slow to answer (stopped, swapping, busy)
        // is still the one instance: this start ends rather than take over.
        return Outcome::success(Role::secondary);
    case HandOver::failed:
        return Outcome::failure({SingleInstanceError::Kind::channelFailed, QStringLiteral("the running instance can't be reached")});
    case HandOver::nobodyListens:
        break;
    }
    if (Result<void, SingleInstanceError> listening = listen(); !listening)
        return Outcome::failure(listening.error());
    return Outcome::success(Role::primary);
}

Result<void, SingleInstanceError> LocalSocketInstance::checkRuntimeFolder() const
{
    using Outcome = Result<void, SingleInstanceError>;
    if (m_runtimeFolder.isEmpty())
        return Outcome::failure({SingleInstanceError::Kind::noRuntimeFolder, QStringLiteral("XDG_RUNTIME_DIR is not set")});
    switch (InstanceFolder::stateOf(m_runtimeFolder)) {
    case InstanceFolder::State::missing:
        return Outcome::failure({SingleInstanceError::Kind::noRuntimeFolder, m_runtimeFolder});
    case InstanceFolder::State::unsafe:
        return Outcome::failure({SingleInstanceError::Kind::unsafeRuntimeFolder, m_runtimeFolder});
    case InstanceFolder::State::usable:
        break;
    }
    return Outcome::success();
}

LocalSocketInstance::HandOver LocalSocketInstance::forward(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(static_cast<int>(connectTimeout.count()))) {
        switch (socket.error()) {
        case QLocalSocket::ConnectionRefusedError:
        case QLocalSocket::ServerNotFoundError:
            return HandOver::nobodyListens;
        case QLocalSocket::SocketTimeoutError:
            // A full backlog: the instance is there but not taking calls.
            return HandOver::unanswered;
        default:
            return HandOver::failed;
        }
    }

    QDataStream frame(&socket);
    frame.setVersion(streamVersion);
    frame << InstanceMessage::write(arguments);

    const int timeout = static_cast<int>(replyTimeout.count());
    if (!socket.waitForBytesWritten(timeout) && socket.bytesToWrite() > 0)
        return HandOver::unanswered;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeout))
        return HandOver::unanswered;
    return socket.read(1) == QByteArray(1, acceptedReply) ? HandOver::taken : HandOver::unanswered;
}

Result<void, SingleInstanceError> LocalSocketInstance::listen()
{
    // Connecting was refused, and the lock keeps other starts out, so a socket
    // file still there was left by an instance that ended abruptly.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath()))
        return Result<void, SingleInstanceError>::failure(
            {SingleInstanceError::Kind::channelFailed, m_server.errorString()});
    return Result<void, SingleInstanceError>::success();
}

void LocalSocketInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrame(socket); });
        readFrame(socket);
    }
}

void LocalSocketInstance::readFrame(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32)))
        return;
    quint32 frameSize = 0;
    {
        QDataStream sizeStream(socket->peek(sizeof(quint32)));
        sizeStream >> frameSize;
    }
    if (frameSize > maximumFrameSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32) + frameSize))
        return;

    socket->skip(sizeof(quint32));
    const std::optional<QStringList> arguments = InstanceMessage::read(socket->read(frameSize));
    if (!arguments) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, acceptedReply));
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(*arguments);
}

} // namespace orvel
