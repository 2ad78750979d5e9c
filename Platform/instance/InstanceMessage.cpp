/*
 * Turns a start's arguments into bytes and back. Writing leaves the layout to QDataStream, while
 * reading walks the same layout by hand, so that each length can be compared with the bytes left.
 * A failed read travels up as nullopt through readString to InstanceMessage::read, which then
 * drops the strings it already has.
 */
#include "Platform/instance/InstanceMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace orvel {

namespace {

// Pinned because the reader below parses this layout by hand and QDataStream's default version
// changes between Qt releases.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;
constexpr quint32 nullStringLength = 0xffffffff;

// Walks the message front to back; every read fails once the bytes run out.
class BigEndianReader {
public:
    explicit BigEndianReader(QByteArrayView bytes) : m_rest(bytes) {}

    qsizetype remaining() const { return m_rest.size(); }

    std::optional<quint32> number()
    {
        const std::optional<QByteArrayView> field = bytes(sizeof(quint32));
        if (!field)
            return std::nullopt;
        return qFromBigEndian<quint32>(field->data());
    }

    std::optional<QByteArrayView> bytes(quint32 count)
    {
        // Compared in 64 bits, so a count near 0xffffffff cannot turn negative. A refused read
        // leaves m_rest where it was.
        if (count > static_cast<quint64>(m_rest.size()))
            return std::nullopt;
        const QByteArrayView field = m_rest.first(count);
        m_rest = m_rest.sliced(count);
        return field;
    }

private:
    QByteArrayView m_rest;
};

std::optional<QString> readString(BigEndianReader& reader)
{
    const std::optional<quint32> length = reader.number();
    if (!length)
        return std::nullopt;
    // Tested before the parity check, which would refuse this odd value as half a code unit.
    if (*length == nullStringLength)
        return QString();
    if (*length % sizeof(char16_t) != 0)
        return std::nullopt;
    const std::optional<QByteArrayView> units = reader.bytes(*length);
    if (!units)
        return std::nullopt;
    // The length counts bytes: 6 bytes make 3 UTF-16 units.
    QString text(units->size() / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    qFromBigEndian<char16_t>(units->data(), text.size(), text.data());
    return text;
}

} // namespace

QByteArray InstanceMessage::write(const QStringList& arguments)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << arguments;
    return message;
}

std::optional<QStringList> InstanceMessage::read(QByteArrayView message)
{
    BigEndianReader reader(message);
    const std::optional<quint32> count = reader.number();
    // Each string takes at least the four bytes of its length.
    if (!count || *count > static_cast<quint64>(reader.remaining()) / sizeof(quint32))
        return std::nullopt;
    QStringList arguments;
    // The check above bounds this: 12 bytes left allow at most 12 / 4 = 3 strings.
    arguments.reserve(*count);
    for (quint32 index = 0; index < *count; ++index) {
        std::optional<QString> argument = readString(reader);
        if (!argument)
            return std::nullopt;
        arguments.append(std::move(*argument));
    }
    if (reader.remaining() != 0)
        return std::nullopt;
    return arguments;
}

} // namespace orvel
