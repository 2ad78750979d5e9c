/*
 * Packs recognition requests and replies into length-prefixed frames, unpacks them with checks,
 * and moves them over a socket. A request is built by requestHead and sent with the picture's
 * pixels as a second part, so these are not copied into the head; receive strips the length and
 * readRequest takes the payload apart. replyFrame and readReply do the same for the answer. Each
 * reader must take the fields in the order and widths its writer put them, as nothing in a frame
 * names them. Numbers travel in the machine's own byte order, which both ends must share.
 */
#include "app/library/ocr/TextEngineFrames.h"

#include <QRect>

#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace orvel::TextEngineFrames {

namespace {

// Far wider or higher than any screen or picture the program makes.
constexpr qint64 kLargestSide = 1 << 20;

// Appends fields one after another, with no padding or alignment between them.
class PayloadWriter {
public:
    template<class Number>
    void number(Number value)
    {
        static_assert(std::is_arithmetic_v<Number>);
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void text(const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" is written as 2 and then two bytes.
        number(quint32(utf8.size()));
        m_bytes.append(utf8);
    }
    qsizetype size() const { return m_bytes.size(); }
    // The frame: the payload's length, which counts the bytes that follow
    // this head too, then the payload.
    QByteArray frame(quint64 followingBytes) const
    {
        // With a head of 50 bytes and 4000 bytes of pixels to follow, the length says 4050, though
        // only the 50 are in the array returned.
        PayloadWriter framed;
        framed.number(quint32(quint64(m_bytes.size()) + followingBytes));
        framed.m_bytes.append(m_bytes);
        return framed.m_bytes;
    }

private:
    QByteArray m_bytes;
};

// Reads a payload from the start; once anything was missing or out of bounds
// it stays failed and gives zeros.
class PayloadReader {
public:
    // Keeps a view only, so the payload must outlive the reader.
    explicit PayloadReader(QByteArrayView bytes) : m_bytes(bytes) {}

    template<class Number>
    Number number()
    {
        static_assert(std::is_arithmetic_v<Number>);
        Number value{};
        if (!take(sizeof value))
            return value;
        // take() has already moved m_at past the value, so it begins that many bytes back. It is
        // copied, not cast, since it may lie at an unaligned address.
        std::memcpy(&value, m_bytes.data() + m_at - sizeof value, sizeof value);
        return value;
    }
    QString text()
    {
        const quint32 length = number<quint32>();
        if (!take(length))
            return {};
        return QString::fromUtf8(m_bytes.sliced(m_at - length, length));
    }
    // A count of items each at least the size given, which the rest can hold.
    quint32 count(qsizetype smallestItem)
    {
        const quint32 items = number<quint32>();
        // Dividing avoids a product that could overflow: with 10 bytes left and items of at least
        // 4, a count of 3 fails. This bounds the loops that follow by the bytes really received.
        if (items > remaining() / smallestItem)
            m_ok = false;
        return m_ok ? items : 0;
    }
    QByteArrayView rest() const { return m_ok ? m_bytes.sliced(m_at) : QByteArrayView(); }
    qsizetype remaining() const { return m_ok ? m_bytes.size() - m_at : 0; }
    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }

private:
    bool take(qsizetype bytes)
    {
        // Compared with what is left, not by adding to m_at, so a huge length can't overflow the
        // sum. m_at never passes the end.
        if (!m_ok || bytes > m_bytes.size() - m_at) {
            m_ok = false;
            return false;
        }
        m_at += bytes;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// A request's head carries no colour table, so pixels in these formats would lose their meaning on
// the way.
bool needsColourTable(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// The picture of a request's pixels, copied out of its payload, or none for
// sizes that don't fit the pixels.
std::optional<QImage> pictureOf(qint64 width, qint64 height, int format, qint64 bytesPerLine, QByteArrayView pixels)
{
    // A null picture travels as zeros and no pixels, and comes back as a null picture, not as a
    // malformed request.
    if (width == 0 && height == 0 && bytesPerLine == 0 && pixels.isEmpty())
        return QImage();
    // The format is checked before it is cast and used to look up the pixel's size.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats || needsColourTable(QImage::Format(format)))
        return std::nullopt;
    const qint64 bitsPerPixel = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
    // A row needs its pixels rounded up to whole bytes, and may be padded: 10 pixels of 24 bits
    // need 30 bytes, and 32 is accepted too. The bounds on the height and the row, tested first,
    // keep the product within 64 bits.
    if (bytesPerLine < (width * bitsPerPixel + 7) / 8 || bytesPerLine > kLargestSide * 16
        || height * bytesPerLine != pixels.size())
        return std::nullopt;
    // Copied, since the payload gives the rows no alignment.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), bytesPerLine,
                  QImage::Format(format))
        .copy();
}

// Whether to try the call again. An interrupted call is repeated at once; one that would block is
// repeated only if wait says so, which lets the caller give up. Other errors end the transfer.
bool waitOrRetry(int error, short events, const Wait& wait)
{
    if (error == EINTR)
        return true;
    return (error == EAGAIN || error == EWOULDBLOCK) && wait(events);
}

// Fills exactly length bytes, however many pieces they arrive in; a length of zero succeeds
// without touching the socket.
bool receiveWhole(int socket, char* into, size_t length, const Wait& wait)
{
    while (length > 0) {
        const ssize_t received = recv(socket, into, length, 0);
        if (received > 0) {
            into += received;
            // Zero bytes mean the other end has closed, and errno says nothing then, so it is
            // tested first.
            length -= size_t(received);
        } else if (received == 0 || !waitOrRetry(errno, POLLIN, wait)) {
            return false;
        }
    }
    return true;
}

} // namespace

QImage sendablePicture(const QImage& image)
{
    if (!needsColourTable(image.format()))
        return image;
    // Direct colours replace the table, with the alpha channel kept where the picture has one.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Expects a picture that went through sendablePicture, since readRequest refuses formats with a
// colour table. The caller sends the image's bytes right after the head returned.
std::optional<QByteArray> requestHead(const QImage& image, const TextRecognitionRequest& request,
                                      const QString& dataDirectory, bool withCharacterBoxes)
{
    PayloadWriter head;
    head.number(qint32(image.width()));
    head.number(qint32(image.height()));
    head.number(qint32(image.format()));
    head.number(qint64(image.bytesPerLine()));
    head.number(qint32(request.recognitionLevel()));
    head.number(quint8(withCharacterBoxes));
    head.text(dataDirectory);
    head.number(quint32(request.recognitionLanguages().size()));
    for (const QString& language : request.recognitionLanguages())
        head.text(language);
    const quint64 pixels = quint64(image.sizeInBytes());
    // Added up in 64 bits, so the sum can't wrap before it is held against the limit; frame() then
    // narrows it to 32.
    if (quint64(head.size()) + pixels > largestRequest)
        return std::nullopt;
    return head.frame(pixels);
}

std::optional<Request> readRequest(QByteArrayView payload)
{
    PayloadReader reader(payload);
    const auto width = reader.number<qint32>();
    const auto height = reader.number<qint32>();
    const auto format = reader.number<qint32>();
    const auto bytesPerLine = reader.number<qint64>();
    const auto level = reader.number<qint32>();
    Request request;
    request.withCharacterBoxes = reader.number<quint8>() != 0;
    request.dataDirectory = reader.text();
    // Even an empty language name takes the four bytes of its length.
    const quint32 languages = reader.count(sizeof(quint32));
    for (quint32 index = 0; index < languages; ++index)
        request.languages.append(reader.text());
    // Checked as a number first, so only a known level is cast to the enumeration.
    if (level != qint32(TextRecognitionLevel::accurate) && level != qint32(TextRecognitionLevel::fast))
        reader.fail();
    // One check covers all the fields above, because a failed reader stays failed.
    if (!reader.ok())
        return std::nullopt;
    request.level = TextRecognitionLevel(level);
    // What follows the languages is all pixels, and must match the sizes exactly.
    std::optional<QImage> picture = pictureOf(width, height, format, bytesPerLine, reader.rest());
    if (!picture)
        return std::nullopt;
    request.image = std::move(*picture);
    return request;
}

// Boxes go as position and width and height, the form readReply rebuilds them from.
QByteArray replyFrame(const Reply& reply)
{
    PayloadWriter payload;
    payload.number(qint32(reply.reading.failure));
    payload.number(qint32(reply.startedEngines));
    payload.number(quint32(reply.reading.lines.size()));
    for (const TesseractEngine::Line& line : reply.reading.lines) {
        payload.text(line.text);
        payload.number(quint32(line.characterBoxes.size()));
        for (const QRect& box : line.characterBoxes) {
            payload.number(qint32(box.x()));
            payload.number(qint32(box.y()));
            payload.number(qint32(box.width()));
            payload.number(qint32(box.height()));
        }
    }
    return payload.frame(0);
}

std::optional<Reply> readReply(QByteArrayView payload)
{
    PayloadReader reader(payload);
    Reply reply;
    const auto failure = reader.number<qint32>();
    reply.startedEngines = reader.number<qint32>();
    // The smallest line is eight bytes: an empty text's length and a box count of zero.
    const quint32 lines = reader.count(2 * sizeof(quint32));
    for (quint32 index = 0; index < lines && reader.ok(); ++index) {
        TesseractEngine::Line line;
        line.text = reader.text();
        const quint32 boxes = reader.count(4 * sizeof(qint32));
        for (quint32 box = 0; box < boxes; ++box) {
            const auto x = reader.number<qint32>();
            const auto y = reader.number<qint32>();
            const auto width = reader.number<qint32>();
            const auto height = reader.number<qint32>();
            line.characterBoxes.append(QRect(x, y, width, height));
        }
        reply.reading.lines.append(std::move(line));
    }
    // Bytes left over mean the two ends disagree on the layout, so the reply is refused. ok() is
    // asked as well, because a failed reader reports nothing remaining.
    if (failure < qint32(TextReading::Failure::none) || failure > qint32(TextReading::Failure::unreadable)
        || reply.startedEngines < 0 || reader.remaining() != 0 || !reader.ok())
        return std::nullopt;
    reply.reading.failure = TextReading::Failure(failure);
    return reply;
}

// After a false return part of the frame may already be sent, so the socket no longer stands at
// the start of a frame.
bool send(int socket, QByteArrayView head, QByteArrayView rest, const Wait& wait)
{
    // iovec has no const form; sendmsg only reads from these.
    iovec parts[2] = {{const_cast<char*>(head.data()), size_t(head.size())},
                      {const_cast<char*>(rest.data()), size_t(rest.size())}};
    iovec* part = parts;
    int partsLeft = rest.isEmpty() ? 1 : 2;
    while (partsLeft > 0) {
        msghdr message{};
        message.msg_iov = part;
        message.msg_iovlen = size_t(partsLeft);
        // The worker may have ended: that is an error here, never a signal.
        ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (!waitOrRetry(errno, POLLOUT, wait))
                return false;
            continue;
        }
        // Drops the parts sent whole and moves into the one cut short. If 1050 bytes of a 50-byte
        // head and 4000 bytes of pixels went out, the head is dropped and the next call starts at
        // pixel byte 1000, with 3000 left.
        while (partsLeft > 0 && size_t(sent) >= part->iov_len) {
            sent -= ssize_t(part->iov_len);
            ++part;
            --partsLeft;
        }
        if (partsLeft > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + sent;
            part->iov_len -= size_t(sent);
        }
    }
    return true;
}

std::optional<QByteArray> receive(int socket, quint32 largest, const Wait& wait)
{
    quint32 length = 0;
    // The length is held against the limit before any memory is taken for it.
    if (!receiveWhole(socket, reinterpret_cast<char*>(&length), sizeof length, wait) || length > largest)
        return std::nullopt;
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    // A frame cut short gives nothing, so the bytes left unset in the payload are never handed
    // out.
    if (!receiveWhole(socket, payload.data(), length, wait))
        return std::nullopt;
    return payload;
}

} // namespace orvel::TextEngineFrames
