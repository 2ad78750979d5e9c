#include "app/library/ocr/OCRItem.h"

#include <QByteArrayView>
#include <QJsonDocument>

#include <algorithm>
#include <cstring>

namespace orvel {

namespace {

const QString kId = QStringLiteral("id");
const QString kUrl = QStringLiteral("url");
const QString kRecognizedText = QStringLiteral("recognizedText");
constexpr QByteArrayView kRecognizedTextKey = "recognizedText";
// The bytes of the index file read at a time: enough that the allocator maps
// them on their own and gives them back whole once read.
constexpr qsizetype kWindow = 2 * 1024 * 1024;

} // namespace

std::optional<QJsonObject> OCRItem::toJson() const
{
    const std::optional<QString> text = recognizedText.read();
    if (!text)
        return std::nullopt;
    return QJsonObject{
        {kId, id},
        {kUrl, QString::fromUtf8(url.toEncoded())},
        {kRecognizedText, *text},
    };
}

std::optional<OCRItem> OCRItem::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(kId);
    const QJsonValue url = object.value(kUrl);
    const QJsonValue text = object.value(kRecognizedText);
    if (!id.isString() || !url.isString() || !text.isString())
        return std::nullopt;
    const QUrl fileURL(url.toString(), QUrl::StrictMode);
    if (!fileURL.isValid() || fileURL.isRelative())
        return std::nullopt;
    return OCRItem{id.toString(), fileURL, text.toString()};
}

namespace OCRItemCoding {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipSpace(QByteArrayView data, qsizetype at)
{
    while (at < data.size() && isSpace(data.at(at)))
        ++at;
    return at;
}

// Where the string whose opening quote is at `at` has its closing quote; -1
// when the data ends first.
qsizetype stringEnd(QByteArrayView data, qsizetype at)
{
    for (++at; at < data.size() && data.at(at) != '"'; ++at) {
        if (data.at(at) == '\\')
            ++at;
    }
    return at < data.size() ? at : -1;
}

// Where the array element (or object member's value) that begins at `at`
// ends: at the comma or bracket that closes it outside any string or
// container. Its own syntax is left to the parser. -1 when the data ends first.
qsizetype elementEnd(QByteArrayView data, qsizetype at)
{
    int depth = 0;
    for (; at < data.size(); ++at) {
        switch (data.at(at)) {
        case '"':
            at = stringEnd(data, at);
            if (at < 0)
                return -1;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (depth == 0)
                return at;
            --depth;
            break;
        case ',':
            if (depth == 0)
                return at;
            break;
        default:
            break;
        }
    }
    return -1;
}

// The element as Qt parses it, alone in an array of its own; nothing when it
// is no JSON.
std::optional<QJsonValue> parsedElement(QByteArrayView element)
{
    QByteArray wrapped;
    wrapped.reserve(element.size() + 2);
    wrapped.append('[').append(element).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

// Where the content of the "recognizedText" string of the object, well-formed
// JSON, lies in it: its offset and size. Nothing when the key is written
// with escapes, or the value is no string.
std::optional<std::pair<qsizetype, qsizetype>> textSpan(QByteArrayView object)
{
    qsizetype at = skipSpace(object, 0);
    if (at >= object.size() || object.at(at) != '{')
        return std::nullopt;
    while (true) {
        at = skipSpace(object, at + 1);
        if (at >= object.size() || object.at(at) != '"')
            return std::nullopt;
        const qsizetype keyEnd = stringEnd(object, at);
        if (keyEnd < 0)
            return std::nullopt;
        const QByteArrayView key = object.sliced(at + 1, keyEnd - at - 1);
        at = skipSpace(object, keyEnd + 1);
        if (at >= object.size() || object.at(at) != ':')
            return std::nullopt;
        at = skipSpace(object, at + 1);
        if (key == kRecognizedTextKey && at < object.size() && object.at(at) == '"') {
            const qsizetype end = stringEnd(object, at);
            if (end < 0)
                return std::nullopt;
            return std::pair(at + 1, end - at - 1);
        }
        at = elementEnd(object, at);
        if (at < 0 || object.at(at) != ',')
            return std::nullopt;
    }
}

// The item's text left in the file at the element's place, when it reads as
// the text the parser found there.
void leaveTextInFile(OCRItem& item, const std::shared_ptr<const IndexFile>& file, qsizetype elementOffset,
                     QByteArrayView element)
{
    const std::optional<std::pair<qsizetype, qsizetype>> span = textSpan(element);
    if (!span || RecognizedText::fromJsonContent(element.sliced(span->first, span->second)) != item.recognizedText)
        return;
    item.recognizedText = RecognizedText(file, elementOffset + span->first, span->second);
}

// The bytes to decode: all at hand, or read from a file a window at a time.
// Offsets are the data's own; the bytes from the last offset asked for on
// stay at hand.
class IndexBytes {
public:
    explicit IndexBytes(QByteArrayView whole) : m_view(whole) {}
    explicit IndexBytes(const IndexFile& file) : m_file(&file) {}

    // Whether the data holds a byte at the offset.
    bool holds(qsizetype offset)
    {
        while (offset >= end()) {
            if (!more(std::min(offset, end())))
                return false;
        }
        return true;
    }
    char at(qsizetype offset) const { return m_view.at(offset - m_start); }
    QByteArrayView sliced(qsizetype from, qsizetype to) const { return m_view.sliced(from - m_start, to - from); }

    qsizetype skipSpace(qsizetype offset)
    {
        while (holds(offset) && isSpace(at(offset)))
            ++offset;
        return offset;
    }
    // Where the element that begins at the offset ends; -1 when the data ends first.
    qsizetype elementEnd(qsizetype offset)
    {
        while (true) {
            const qsizetype end = OCRItemCoding::elementEnd(m_view.sliced(offset - m_start), 0);
            if (end >= 0)
                return offset + end;
            if (!more(offset))
                return -1;
        }
    }

    bool readFailed() const { return m_readFailed; }

private:
    qsizetype end() const { return m_start + m_view.size(); }

    // Reads the next window of the file, keeping the bytes from the offset on.
    bool more(qsizetype keepFrom)
    {
        if (!m_file || end() >= m_file->size() || m_readFailed)
            return false;
        const qsizetype kept = end() - keepFrom;
        // At least as much again as is kept, so that a long element costs few reads.
        const qsizetype next = std::min(m_file->size() - end(), std::max(kWindow, kept));
        if (keepFrom > m_start)
            std::memmove(m_buffer.data(), m_buffer.constData() + (keepFrom - m_start), size_t(kept));
        m_buffer.resize(kept + next);
        if (!m_file->read(end(), next, m_buffer.data() + kept)) {
            m_readFailed = true;
            m_view = {};
            m_start = 0;
            return false;
        }
        m_start = keepFrom;
        m_view = m_buffer;
        return true;
    }

    const IndexFile* m_file = nullptr;
    QByteArray m_buffer;
    QByteArrayView m_view;
    qsizetype m_start = 0;
    bool m_readFailed = false;
};

// Element by element: each is parsed alone and only its item kept, for a
// document of the whole index would hold every text once more, in a form
// larger than the file. Whatever makes the whole data no JSON array fails the
// decoding, as a parse of the whole would. Given the file, each text is left there.
std::optional<Decoded> decodeItems(IndexBytes& data, const std::shared_ptr<const IndexFile>& file)
{
    qsizetype at = data.skipSpace(0);
    if (!data.holds(at) || data.at(at) != '[')
        return std::nullopt;
    at = data.skipSpace(at + 1);
    Decoded decoded;
    bool closed = data.holds(at) && data.at(at) == ']';
    if (closed)
        ++at;
    while (!closed) {
        const qsizetype end = data.elementEnd(at);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView element = data.sliced(at, end);
        const std::optional<QJsonValue> value = parsedElement(element);
        if (!value)
            return std::nullopt;
        std::optional<OCRItem> item = value->isObject() ? OCRItem::fromJson(value->toObject()) : std::nullopt;
        if (!item) {
            ++decoded.skippedEntries;
        } else if (!decoded.items.contains(*item)) {
            if (file)
                leaveTextInFile(*item, file, at, element);
            decoded.items.insert(*item);
        }
        closed = data.at(end) == ']';
        at = data.skipSpace(end + 1);
    }
    if (data.holds(data.skipSpace(at)))
        return std::nullopt;
    return decoded;
}

} // namespace

// Item by item, in Qt's compact form of the whole array (its elements joined
// by commas, without spaces): a document of the whole index would hold every
// text once more, in a form larger than the file.
std::optional<QByteArray> encode(const OCRItemSet& items)
{
    qsizetype estimate = 2;
    for (const OCRItem& item : items)
        estimate += item.recognizedText.storedSize() + 256;
    QByteArray data;
    data.reserve(estimate);
    data.append('[');
    for (const OCRItem& item : items) {
        const std::optional<QJsonObject> object = item.toJson();
        if (!object)
            return std::nullopt;
        if (data.size() > 1)
            data.append(',');
        data.append(QJsonDocument(*object).toJson(QJsonDocument::Compact));
    }
    data.append(']');
    return data;
}

std::optional<Decoded> decode(QByteArrayView data)
{
    IndexBytes bytes(data);
    return decodeItems(bytes, {});
}

FileDecoding decode(const std::shared_ptr<const IndexFile>& file)
{
    IndexBytes bytes(*file);
    FileDecoding decoding{decodeItems(bytes, file)};
    decoding.readWhole = !bytes.readFailed();
    return decoding;
}

} // namespace OCRItemCoding

} // namespace orvel
