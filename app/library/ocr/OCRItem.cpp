#include "app/library/ocr/OCRItem.h"

#include <QByteArrayView>
#include <QJsonDocument>

namespace orvel {

namespace {

const QString kId = QStringLiteral("id");
const QString kUrl = QStringLiteral("url");
const QString kRecognizedText = QStringLiteral("recognizedText");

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

qsizetype skipSpace(const QByteArray& data, qsizetype at)
{
    while (at < data.size() && isSpace(data.at(at)))
        ++at;
    return at;
}

// Where the array element that begins at `at` ends: at the comma or bracket
// that closes it outside any string or container. Its own syntax is left to
// the parser. -1 when the data ends first.
qsizetype elementEnd(const QByteArray& data, qsizetype at)
{
    int depth = 0;
    for (; at < data.size(); ++at) {
        switch (data.at(at)) {
        case '"':
            for (++at; at < data.size() && data.at(at) != '"'; ++at) {
                if (data.at(at) == '\\')
                    ++at;
            }
            if (at >= data.size())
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

} // namespace

// Item by item, in Qt's compact form of the whole array (its elements joined
// by commas, without spaces): a document of the whole index would hold every
// text once more, in a form larger than the file.
QByteArray encode(const OCRItemSet& items)
{
    qsizetype estimate = 2;
    for (const OCRItem& item : items)
        estimate += item.recognizedText.utf8().size() + 256;
    QByteArray data;
    data.reserve(estimate);
    data.append('[');
    for (const OCRItem& item : items) {
        if (data.size() > 1)
            data.append(',');
        data.append(QJsonDocument(item.toJson()).toJson(QJsonDocument::Compact));
    }
    data.append(']');
    return data;
}

// Element by element, for the same reason: each is parsed alone and only its
// item kept. Whatever makes the whole data no JSON array fails the decoding,
// as a parse of the whole would.
std::optional<Decoded> decode(const QByteArray& data)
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
        const std::optional<QJsonValue> value = parsedElement(QByteArrayView(data).sliced(at, end - at));
        if (!value)
            return std::nullopt;
        const std::optional<OCRItem> item = value->isObject() ? OCRItem::fromJson(value->toObject()) : std::nullopt;
        if (!item)
            ++decoded.skippedEntries;
        else if (!decoded.items.contains(*item))
            decoded.items.insert(*item);
        closed = data.at(end) == ']';
        at = skipSpace(data, end + 1);
    }
    if (skipSpace(data, at) != data.size())
        return std::nullopt;
    return decoded;
}

} // namespace OCRItemCoding

} // namespace orvel
