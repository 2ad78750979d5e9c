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
// always well formed, as QString::toUtf8 wrote them.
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

// Case-folds the UTF-8 bytes to out and returns where they end there. A
// folded character takes at most half as many bytes again as the character
// (two bytes to three).
char* foldTo(char* out, const unsigned char* bytes, qsizetype size)
{
    for (qsizetype at = 0; at < size;) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            *out++ = char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++at;
            continue;
        }
        const int length = sequenceLength(byte);
        if (length > size - at)
            break;
        out = writeUtf8(out, QChar::toCaseFolded(decode(bytes + at, length)));
        at += length;
    }
    return out;
}

qsizetype foldedRoom(qsizetype size)
{
    return size + size / 2 + 4;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The bytes of a text folded and searched at a time: words found near a
// text's start, as a search often finds them, spare folding the rest.
constexpr qsizetype kPiece = 512;

} // namespace

RecognizedText::RecognizedText(const QString& text) : m_utf8(text.toUtf8())
{
    // The conversion leaves room for three bytes a character.
    m_utf8.squeeze();
}

RecognizedTextSearch::RecognizedTextSearch(const QString& words)
{
    const QByteArray utf8 = words.toUtf8();
    m_words.resize(foldedRoom(utf8.size()));
    char* const end = foldTo(m_words.data(), reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size());
    m_words.resize(end - m_words.constData());
}

bool RecognizedTextSearch::isFoundIn(const RecognizedText& text) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.utf8().constData());
    const qsizetype size = text.utf8().size();
    // Keeps its room from one text to the next.
    m_folded.resize(foldedRoom(size));
    char* const folded = m_folded.data();
    char* written = folded;
    // The words may begin in the piece before and end in this one.
    const qsizetype overlap = std::max<qsizetype>(0, m_words.size() - 1);
    qsizetype searchedFrom = 0;
    for (qsizetype at = 0; at < size;) {
        qsizetype end = std::min(size, at + kPiece);
        while (end < size && isContinuation(bytes[end]))
            ++end;
        written = foldTo(written, bytes + at, end - at);
        if (::memmem(folded + searchedFrom, size_t(written - folded - searchedFrom), m_words.constData(),
                     size_t(m_words.size())))
            return true;
        searchedFrom = std::max<qsizetype>(0, written - folded - overlap);
        at = end;
    }
    return m_words.isEmpty();
}

} // namespace orvel
