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

// The bytes of an index file a search reads at a time: many texts each, so
// that a search costs few reads, and enough that the allocator maps the
// window on its own and gives it back whole when the search ends.
constexpr qsizetype kWindow = 2 * 1024 * 1024;

} // namespace

RecognizedText::RecognizedText(const QString& text) : m_utf8(text.toUtf8())
{
    // The conversion leaves room for three bytes a character.
    m_utf8.squeeze();
}

RecognizedText::RecognizedText(std::shared_ptr<const IndexFile> file, qsizetype offset, qsizetype size)
    : m_file(std::move(file)), m_offset(offset), m_size(size)
{
}

std::optional<QString> RecognizedText::read() const
{
    if (!m_file)
        return QString::fromUtf8(m_utf8);
    // With its quotes, which must still be where they were.
    QByteArray quoted(m_size + 2, Qt::Uninitialized);
    if (!m_file->read(m_offset - 1, m_size + 2, quoted.data()) || quoted.front() != '"' || quoted.back() != '"'
        || !m_file->isUnchanged())
        return std::nullopt;
    return fromJsonContent(QByteArrayView(quoted).sliced(1, m_size));
}

QString RecognizedText::fromJsonContent(QByteArrayView content)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    const qsizetype size = content.size();
    // No escape is shorter than the UTF-8 it stands for.
    QByteArray utf8(size, Qt::Uninitialized);
    char* out = utf8.data();
    for (qsizetype at = 0; at < size;) {
        int length = 0;
        const char32_t codePoint = readCodePoint(bytes, at, size, true, length);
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

bool RecognizedTextSearch::isFoundIn(const RecognizedText& text) const
{
    return areFoundIn({&text}).front();
}

std::vector<bool> RecognizedTextSearch::areFoundIn(const std::vector<const RecognizedText*>& texts) const
{
    std::vector<bool> found(texts.size(), false);
    std::vector<size_t> inFiles;
    for (size_t index = 0; index < texts.size(); ++index) {
        if (texts[index]->m_file)
            inFiles.push_back(index);
        else
            found[index] = isFoundIn(QByteArrayView(texts[index]->m_utf8), false);
    }
    // File by file, each from its start to its end.
    std::sort(inFiles.begin(), inFiles.end(), [&texts](size_t first, size_t second) {
        const RecognizedText& a = *texts[first];
        const RecognizedText& b = *texts[second];
        return a.m_file != b.m_file ? a.m_file.owner_before(b.m_file) : a.m_offset < b.m_offset;
    });
    for (auto begin = inFiles.begin(); begin != inFiles.end();) {
        const auto end = std::find_if(begin, inFiles.end(),
                                      [&](size_t index) { return texts[index]->m_file != texts[*begin]->m_file; });
        searchFile(texts, std::vector<size_t>(begin, end), found);
        begin = end;
    }
    // The window is as large as the search's reading needs, and no longer needed.
    m_window = QByteArray();
    return found;
}

void RecognizedTextSearch::searchFile(const std::vector<const RecognizedText*>& texts,
                                      const std::vector<size_t>& inFileOrder, std::vector<bool>& found) const
{
    const IndexFile& file = *texts[inFileOrder.front()]->m_file;
    const auto unreadable = [&] {
        for (const size_t index : inFileOrder)
            found[index] = m_words.isEmpty();
    };
    if (!file.isUnchanged())
        return unreadable();
    qsizetype windowStart = 0;
    qsizetype windowEnd = 0;
    for (const size_t index : inFileOrder) {
        const RecognizedText& text = *texts[index];
        // The text with its quotes, which must still be where they were.
        const qsizetype from = text.m_offset - 1;
        const qsizetype to = text.m_offset + text.m_size + 1;
        if (from < windowStart || to > windowEnd) {
            const qsizetype length = std::max(to - from, std::min(kWindow, file.size() - from));
            m_window.resize(length);
            if (!file.read(from, length, m_window.data()))
                return unreadable();
            windowStart = from;
            windowEnd = from + length;
        }
        const char* quoted = m_window.constData() + (from - windowStart);
        if (quoted[0] != '"' || quoted[to - from - 1] != '"')
            return unreadable();
        found[index] = isFoundIn(QByteArrayView(quoted + 1, text.m_size), true);
    }
    // Bytes read while the file was being changed may be no texts of its.
    if (!file.isUnchanged())
        unreadable();
}

bool RecognizedTextSearch::isFoundIn(QByteArrayView stored, bool escaped) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    const qsizetype size = stored.size();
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
