#pragma once

#include "Platform/instance/UniqueSocket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// What both ends of the single-instance channel agree on. A start's arguments
// travel as one frame: a big-endian 32-bit length and an InstanceMessage of
// that length (QDataStream's form of a QByteArray, as earlier versions sent
// it through Qt's local sockets, so either version hands over to the other).
// The running instance answers one byte once it has taken them.
namespace InstanceChannel {

inline constexpr char acceptedReply = '\x01';
// The most a start's arguments may take as the system counts them (each
// one's bytes and its closing zero); a larger request is not handed over.
inline constexpr qsizetype maximumArgumentsSize = 1 << 20;
// Such arguments as a frame's message: the count's four bytes, and for each
// one four bytes of length and two a UTF-16 unit, never more than four for
// each byte counted above. A larger frame is refused.
inline constexpr quint32 maximumFrameSize = 4 * maximumArgumentsSize + sizeof(quint32);
inline constexpr qsizetype frameHeaderSize = sizeof(quint32);

// What the arguments take as the system counts them.
qsizetype argumentsSize(const QStringList& arguments);

QByteArray frame(const QStringList& arguments);

// The length a frame's header announces; none before the whole header came.
std::optional<quint32> announcedLength(const QByteArray& received);

// A stream socket of the Unix domain that does not block and is not inherited
// by child processes; an invalid one when the system refuses.
UniqueSocket makeSocket();

// Connects the socket to the socket file, or binds it to a new one: 0, or the
// system's error number (ENAMETOOLONG for a path too long for a socket
// address).
int connectTo(const UniqueSocket& socket, const QString& path);
int bindTo(const UniqueSocket& socket, const QString& path);

} // namespace InstanceChannel

} // namespace orvel
