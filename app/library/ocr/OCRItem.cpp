#include "app/library/ocr/OCRItem.h"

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
        {kRecognizedText, recognizedText},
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

QByteArray encode(const OCRItemSet& items)
{
    QJsonArray array;
    for (const OCRItem& item : items)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<Decoded> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Decoded decoded;
    for (const QJsonValue& value : document.array()) {
        const std::optional<OCRItem> item = value.isObject() ? OCRItem::fromJson(value.toObject()) : std::nullopt;
        if (!item)
            ++decoded.skippedEntries;
        else if (!decoded.items.contains(*item))
            decoded.items.insert(*item);
    }
    return decoded;
}

} // namespace OCRItemCoding

} // namespace orvel
