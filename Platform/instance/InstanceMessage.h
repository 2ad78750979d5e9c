#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace orvel {

// The arguments of one start as they travel to the running instance: a
// QStringList in QDataStream's Qt 6.4 form (a big-endian count, then each
// string as a byte length, 0xffffffff for a null string, and UTF-16 code
// units).
//
// Anyone of the same user can write to the instance, so reading trusts no
// count or length: each is checked against the bytes that remain before
// anything is allocated, and a message that is not exactly one list is refused.
namespace InstanceMessage {

QByteArray write(const QStringList& arguments);
std::optional<QStringList> read(QByteArrayView message);

} // namespace InstanceMessage

} // namespace orvel
