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

    // {"id", "url", "recognizedText"}, the URL as its percent-encoded text.
    QJsonObject toJson() const;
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

// Reads the texts left in index files and lets go of those files' pages.
QByteArray encode(const OCRItemSet& items);
struct Decoded {
    OCRItemSet items;
    // Entries that are no valid item; the others still load.
    int skippedEntries = 0;
};

// Nothing when the data is not one array; the first of two equal items wins.
// Given the file the data is the whole of, each text is left there rather
// than copied into memory.
std::optional<Decoded> decode(QByteArrayView data, const std::shared_ptr<const MappedIndexFile>& file = {});

// Lets go of the pages of the index files the items' texts were read from.
void letGoOfFilePages(const OCRItemSet& items);

} // namespace OCRItemCoding

} // namespace orvel
