#pragma once

#include "app/library/ocr/RecognizedText.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// The recognised text of one library file. Items are the same when their
// content hash and place are: the text takes no part, so storing an item
// again replaces its text.
struct OCRItem {
    // The lower-case hexadecimal MD5 digest of the file's bytes.
    QString id;
    QUrl url;
    // Empty when recognition failed or found nothing.
    RecognizedText recognizedText;

    bool operator==(const OCRItem& other) const { return id == other.id && url == other.url; }

    // {"id", "url", "recognizedText"}, the URL as its percent-encoded text;
    // nothing when the text can no longer be read.
    std::optional<QJsonObject> toJson() const;
    // Nothing unless the object has the three members, all strings, and a
    // valid absolute URL.
    static std::optional<OCRItem> fromJson(const QJsonObject& object);
};

inline size_t qHash(const OCRItem& item, size_t seed = 0)
{
    return qHashMulti(seed, item.id, item.url);
}

using OCRItemSet = QSet<OCRItem>;

namespace OCRItemCoding {

// The whole index as one JSON array; nothing when a text left in an index
// file can no longer be read from it, which must never be written as empty.
std::optional<QByteArray> encode(const OCRItemSet& items);

struct Decoded {
    OCRItemSet items;
    // Entries that are no valid item; the others still load.
    int skippedEntries = 0;
};

// Nothing when the data is not one array; the first of two equal items wins.
std::optional<Decoded> decode(QByteArrayView data);

// The same of an index file, read a window at a time, each text left there
// rather than copied into memory.
struct FileDecoding {
    std::optional<Decoded> decoded;
    // False when the file could not be read to its end (it was cut short
    // meanwhile): whether it is an index is then unknown.
    bool readWhole = true;
};
FileDecoding decode(const std::shared_ptr<const IndexFile>& file);

} // namespace OCRItemCoding

} // namespace orvel
