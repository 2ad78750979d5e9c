#include "app/library/ocr/RecognizedText.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace orvel {

namespace {

// Writes the code point as UTF-8 at out, and returns where it ended.
char* writeUtf8(char* out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// The length of the UTF-8 sequence a lead byte begins; the bytes stored are
// always well formed, as QString::toUtf8 or the index's JSON parser took them.
int sequenceLength(unsigned char lead)
{
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

char32_t decode(const unsigned char* bytes, int length)
{
    if (length == 2)
        return char32_t(bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
    if (length == 3)
        return char32_t(bytes[0] & 0x0F) << 12 | char32_t(bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
    return char32_t(bytes[0] & 0x07) << 18 | char32_t(bytes[1] & 0x3F) << 12 | char32_t(bytes[2] & 0x3F) << 6
        | (bytes[3] & 0x3F);
}

// The UTF-16 unit of the four hexadecimal digits at bytes; -1 when they are none.
int hexUnit(const unsigned char* bytes, qsizetype available)
{
    if (available < 4)
        return -1;
    int unit = 0;
    for (int digit = 0; digit < 4; ++digit) {
        const unsigned char c = bytes[digit];
        const int value = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (value < 0)
            return -1;
        unit = unit << 4 | value;
    }
    return unit;
}

// The code point of the JSON escape at bytes (a backslash first), a pair of
// surrogates as one; length is set to its bytes, 0 when it is cut short.
char32_t readEscape(const unsigned char* bytes, qsizetype available, int& length)
{
    length = 0;
    if (available < 2)
        return 0;
    length = 2;
    switch (bytes[1]) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'u':
        break;
    default:
        // A quote, a backslash or a slash stands for itself.
        return bytes[1];
    }
    const int unit = hexUnit(bytes + 2, available - 2);
    if (unit < 0) {
        length = 0;
        return 0;
    }
    length = 6;
    if (QChar::isHighSurrogate(char32_t(unit)) && available >= 12 && bytes[6] == '\\' && bytes[7] == 'u') {
        const int low = hexUnit(bytes + 8, available - 8);
        if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
            length = 12;
            return QChar::surrogateToUcs4(char16_t(unit), char16_t(low));
        }
    }
    return QChar::isSurrogate(char32_t(unit)) ? char32_t(QChar::ReplacementCharacter) : char32_t(unit);
}

// The code point that begins at `at`: a UTF-8 sequence or, in a JSON string's
// content, an escape. Its length in bytes is set, 0 when the bytes end first.
char32_t readCodePoint(const unsigned char* bytes, qsizetype at, qsizetype size, bool escaped, int& length)
{
    const unsigned char byte = bytes[at];
    if (escaped && byte == '\\')
        return readEscape(bytes + at, size - at, length);
    if (byte < 0x80) {
        length = 1;
        return byte;
    }
    length = sequenceLength(byte);
    if (length > size - at) {
        length = 0;
        return 0;
    }
    return decode(bytes + at, length);
}

struct Folding {
    char* out;
    qsizetype at;
};

// Eight bytes at a time, as one word: ASCII text is most of what screens show.
constexpr quint64 kEachByte = 0x0101010101010101ull;
constexpr quint64 kHighBits = 0x8080808080808080ull;

bool holdsByte(quint64 word, unsigned char byte)
{
    const quint64 others = word ^ (kEachByte * byte);
    return ((others - kEachByte) & ~others & kHighBits) != 0;
}

// The word's capital letters in lower case; its bytes are all ASCII, so no
// sum carries into the next byte.
quint64 lowered(quint64 word)
{
    const quint64 capitals = (word + kEachByte * (0x80 - 'A')) & ~(word + kEachByte * (0x80 - 'Z' - 1)) & kHighBits;
    return word | capitals >> 2;
}

// Case-folds the code points that begin from `at` up to `end` to out; the
// last may reach past `end`. Says where the output ends and where the next
// code point begins (`size` when the bytes end in the middle of one). A
// folded character takes at most half as many bytes again as the character
// (two bytes to three), an escaped one fewer than its escape.
Folding foldTo(char* out, const unsigned char* bytes, qsizetype at, qsizetype end, qsizetype size, bool escaped)
{
    while (at < end) {
        quint64 word;
        if (size - at >= qsizetype(sizeof word)) {
            std::memcpy(&word, bytes + at, sizeof word);
            if ((word & kHighBits) == 0 && !(escaped && holdsByte(word, '\\'))) {
                word = lowered(word);
                std::memcpy(out, &word, sizeof word);
                out += sizeof word;
                at += qsizetype(sizeof word);
                continue;
            }
        }
        const unsigned char byte = bytes[at];
        if (byte < 0x80 && !(escaped && byte == '\\')) {
            *out++ = char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++at;
            continue;
        }
        int length = 0;
        const char32_t codePoint = readCodePoint(bytes, at, size, escaped, length);
        if (length == 0)
            return {out, size};
        out = writeUtf8(out, QChar::toCaseFolded(codePoint));
        at += length;
    }
    return {out, at};
}

qsizetype foldedRoom(qsizetype size)
{
    return size + size / 2 + 4;
}

// The bytes of a text folded and searched at a time: the first piece is
// short, as words a search finds are often near a text's start, and each
// next one twice as long, so that a long text costs few searches.
constexpr qsizetype kFirstPiece = 64;
constexpr qsizetype kLongestPiece = 4096;

} // namespace

RecognizedText::RecognizedText(const QString& text) : m_utf8(text.toUtf8())
{
    // The conversion leaves room for three bytes a character.
    m_utf8.squeeze();
}

RecognizedText::RecognizedText(std::shared_ptr<const MappedIndexFile> file, qsizetype offset, qsizetype size)
    : m_file(std::move(file)), m_offset(offset), m_size(size)
{
}

QByteArrayView RecognizedText::stored() const
{
    return m_file ? m_file->bytes().sliced(m_offset, m_size) : QByteArrayView(m_utf8);
}

QString RecognizedText::toString() const
{
    if (!m_file)
        return QString::fromUtf8(m_utf8);
    if (!m_file->isWhole())
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored().data());
    // No escape is shorter than the UTF-8 it stands for.
    QByteArray utf8(m_size, Qt::Uninitialized);
    char* out = utf8.data();
    for (qsizetype at = 0; at < m_size;) {
        int length = 0;
        const char32_t codePoint = readCodePoint(bytes, at, m_size, true, length);
        if (length == 0)
            break;
        out = writeUtf8(out, codePoint);
        at += length;
    }
    utf8.truncate(out - utf8.constData());
    return QString::fromUtf8(utf8);
}

RecognizedTextSearch::RecognizedTextSearch(const QString& words)
{
    const QByteArray utf8 = words.toUtf8();
    m_words.resize(foldedRoom(utf8.size()));
    const Folding folded = foldTo(m_words.data(), reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                                  utf8.size(), utf8.size(), false);
    m_words.resize(folded.out - m_words.constData());
}

RecognizedTextSearch::~RecognizedTextSearch()
{
    if (m_file)
        m_file->letGoOfPages();
}

bool RecognizedTextSearch::canRead(const RecognizedText& text) const
{
    if (!text.m_file)
        return true;
    if (text.m_file != m_file) {
        if (m_file)
            m_file->letGoOfPages();
        m_file = text.m_file;
        m_fileWhole = m_file->isWhole();
    }
    return m_fileWhole;
}

bool RecognizedTextSearch::isFoundIn(const RecognizedText& text) const
{
    if (!canRead(text))
        return m_words.isEmpty();
    const QByteArrayView stored = text.stored();
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    const qsizetype size = stored.size();
    const bool escaped = text.m_file != nullptr;
    // Keeps its room from one text to the next.
    m_folded.resize(foldedRoom(size));
    char* const folded = m_folded.data();
    char* written = folded;
    // The words may begin in the piece before and end in this one.
    const qsizetype overlap = std::max<qsizetype>(0, m_words.size() - 1);
    qsizetype searchedFrom = 0;
    qsizetype piece = kFirstPiece;
    for (qsizetype at = 0; at < size; piece = std::min(piece * 2, kLongestPiece)) {
        const Folding step = foldTo(written, bytes, at, std::min(size, at + piece), size, escaped);
        written = step.out;
        at = step.at;
        if (::memmem(folded + searchedFrom, size_t(written - folded - searchedFrom), m_words.constData(),
                     size_t(m_words.size())))
            return true;
        searchedFrom = std::max<qsizetype>(0, written - folded - overlap);
    }
    return m_words.isEmpty();
}

} // namespace orvel
