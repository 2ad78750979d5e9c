/*
 * Holds the socket and framing primitives of the single-instance channel. Arguments are written as
 * a message behind a four-byte length, which the receiving end reads back from the bytes it has so
 * far. Connecting and binding share one helper that builds the socket address, and both return an
 * error number instead of setting errno for the caller to read.
 */
#include "Platform/instance/InstanceChannel.h"

#include "Platform/instance/InstanceMessage.h"

#include <QFile>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace orvel {

namespace {

// Calls bind() or connect() with the path's socket address.
template<class Call>
int withAddress(const QString& path, Call call)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, which keeps room for the closing zero: with Linux's 108-byte
    // sun_path, 107 bytes is the longest path.
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof address.sun_path))
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    if (call(reinterpret_cast<const sockaddr*>(&address), socklen_t(sizeof address)) != 0)
        return errno;
    return 0;
}

} // namespace

qsizetype InstanceChannel::argumentsSize(const QStringList& arguments)
{
    qsizetype size = 0;
    // The arguments "ab" and "" count as 3 + 1 = 4 bytes.
    for (const QString& argument : arguments)
        size += QFile::encodeName(argument).size() + 1;
    return size;
}

QByteArray InstanceChannel::frame(const QStringList& arguments)
{
    const QByteArray message = InstanceMessage::write(arguments);
    QByteArray framed(frameHeaderSize, '\0');
    // A 10-byte message gets the header 00 00 00 0a and makes a frame of 14 bytes.
    qToBigEndian<quint32>(quint32(message.size()), framed.data());
    return framed + message;
}

std::optional<quint32> InstanceChannel::announcedLength(const QByteArray& received)
{
    if (received.size() < frameHeaderSize)
        return std::nullopt;
    return qFromBigEndian<quint32>(received.constData());
}

UniqueSocket InstanceChannel::makeSocket()
{
    return UniqueSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

int InstanceChannel::connectTo(const UniqueSocket& socket, const QString& path)
{
    return withAddress(path, [&socket](const sockaddr* address, socklen_t length) {
        return ::connect(socket.descriptor(), address, length);
    });
}

int InstanceChannel::bindTo(const UniqueSocket& socket, const QString& path)
{
    return withAddress(path, [&socket](const sockaddr* address, socklen_t length) {
        return ::bind(socket.descriptor(), address, length);
    });
}

} // namespace orvel
