#include "app/library/ocr/RecognizedText.h"

#include <QChar>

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

// Case-folds UTF-8 into out, replacing what it held. A folded character
// takes at most half as many bytes again as the character (two bytes to
// three), and the buffer keeps its room from one text to the next.
void foldInto(QByteArray& out, const QByteArray& utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.constData());
    const qsizetype size = utf8.size();
    out.resize(size + size / 2 + 4);
    char* written = out.data();
    for (qsizetype at = 0; at < size;) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            *written++ = char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++at;
            continue;
        }
        const int length = sequenceLength(byte);
        if (length > size - at)
            break;
        written = writeUtf8(written, QChar::toCaseFolded(decode(bytes + at, length)));
        at += length;
    }
    out.resize(written - out.constData());
}

} // namespace

RecognizedText::RecognizedText(const QString& text) : m_utf8(text.toUtf8())
{
    // The conversion leaves room for three bytes a character.
    m_utf8.squeeze();
}

RecognizedTextSearch::RecognizedTextSearch(const QString& words)
{
    foldInto(m_words, words.toUtf8());
}

bool RecognizedTextSearch::isFoundIn(const RecognizedText& text) const
{
    foldInto(m_folded, text.utf8());
    return ::memmem(m_folded.constData(), size_t(m_folded.size()), m_words.constData(), size_t(m_words.size()))
        != nullptr;
}

} // namespace orvel
