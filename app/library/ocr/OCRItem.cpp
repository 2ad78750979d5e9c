#include "app/library/ocr/OCRItem.h"

#include <QByteArrayView>
#include <QJsonDocument>

namespace orvel {

namespace {

const QString kId = QStringLiteral("id");
const QString kUrl = QStringLiteral("url");
const QString kRecognizedText = QStringLiteral("recognizedText");
constexpr QByteArrayView kRecognizedTextKey = "recognizedText";

} // namespace

QJsonObject OCRItem::toJson() const
{
    return QJsonObject{
        {kId, id},
        {kUrl, QString::fromUtf8(url.toEncoded())},
        {kRecognizedText, recognizedText.toString()},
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
void leaveTextInFile(OCRItem& item, const std::shared_ptr<const MappedIndexFile>& file, qsizetype elementOffset,
                     QByteArrayView element)
{
    const std::optional<std::pair<qsizetype, qsizetype>> span = textSpan(element);
    if (!span)
        return;
    RecognizedText inFile(file, elementOffset + span->first, span->second);
    if (inFile == item.recognizedText)
        item.recognizedText = std::move(inFile);
}

} // namespace

// Item by item, in Qt's compact form of the whole array (its elements joined
// by commas, without spaces): a document of the whole index would hold every
// text once more, in a form larger than the file.
QByteArray encode(const OCRItemSet& items)
{
    qsizetype estimate = 2;
    for (const OCRItem& item : items)
        estimate += item.recognizedText.storedSize() + 256;
    QByteArray data;
    data.reserve(estimate);
    data.append('[');
    for (const OCRItem& item : items) {
        if (data.size() > 1)
            data.append(',');
        data.append(QJsonDocument(item.toJson()).toJson(QJsonDocument::Compact));
    }
    data.append(']');
    letGoOfFilePages(items);
    return data;
}

void letGoOfFilePages(const OCRItemSet& items)
{
    // The items read from one file share it, one after the other.
    const MappedIndexFile* last = nullptr;
    for (const OCRItem& item : items) {
        const MappedIndexFile* file = item.recognizedText.file();
        if (file && file != last)
            file->letGoOfPages();
        last = file ? file : last;
    }
}

// Element by element, for the same reason: each is parsed alone and only its
// item kept. Whatever makes the whole data no JSON array fails the decoding,
// as a parse of the whole would.
std::optional<Decoded> decode(QByteArrayView data, const std::shared_ptr<const MappedIndexFile>& file)
{
    qsizetype at = skipSpace(data, 0);
    if (at >= data.size() || data.at(at) != '[')
        return std::nullopt;
    at = skipSpace(data, at + 1);
    Decoded decoded;
    bool closed = at < data.size() && data.at(at) == ']';
    if (closed)
        ++at;
    while (!closed) {
        const qsizetype end = elementEnd(data, at);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView element = data.sliced(at, end - at);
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
        at = skipSpace(data, end + 1);
    }
    if (skipSpace(data, at) != data.size())
        return std::nullopt;
    return decoded;
}

} // namespace OCRItemCoding

} // namespace orvel
