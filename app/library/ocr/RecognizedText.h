#pragma once

#include "app/library/ocr/MappedIndexFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvel {

// A recognised text, kept as its UTF-8 bytes or, when it was read from the
// index file, left there: as the content of its JSON string in the file's
// mapping, escapes and all. The texts of screens are mostly Latin, so UTF-8
// holds them in half the memory of a QString, and a large library's texts
// read from the index take none of the program's memory between readings.
class RecognizedText {
public:
    RecognizedText() = default;
    // Implicit: a text read or recognised is stored as it comes.
    RecognizedText(const QString& text);
    // The text between a JSON string's quotes at the offset in the file,
    // which must be a well-formed string's content.
    RecognizedText(std::shared_ptr<const MappedIndexFile> file, qsizetype offset, qsizetype size);

    // Empty when its file was cut short since it was read.
    QString toString() const;
    bool isEmpty() const { return stored().isEmpty(); }
    // The bytes it takes where it is kept.
    qsizetype storedSize() const { return stored().size(); }
    // The file it stays in, if any.
    const MappedIndexFile* file() const { return m_file.get(); }

    bool operator==(const RecognizedText& other) const { return toString() == other.toString(); }
    friend bool operator==(const RecognizedText& text, const QString& other) { return text.toString() == other; }

private:
    friend class RecognizedTextSearch;

    QByteArrayView stored() const;

    QByteArray m_utf8;
    std::shared_ptr<const MappedIndexFile> m_file;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};

// The words a search looks for in recognised texts, found as
// QString::contains(words, Qt::CaseInsensitive) finds them: each text is
// case-folded code point by code point, as Qt compares them, a piece at a
// time into a buffer of the search's own, and searched as bytes, which costs
// no more than Qt's search of the same text in UTF-16. The pages of index
// files it read are let go of when the search ends. One thread at a time.
class RecognizedTextSearch {
public:
    explicit RecognizedTextSearch(const QString& words);
    ~RecognizedTextSearch();

    RecognizedTextSearch(const RecognizedTextSearch&) = delete;
    RecognizedTextSearch& operator=(const RecognizedTextSearch&) = delete;

    bool isFoundIn(const RecognizedText& text) const;

private:
    // Whether the text's file may be read, looked at once for each file.
    bool canRead(const RecognizedText& text) const;

    QByteArray m_words;
    mutable QByteArray m_folded;
    mutable std::shared_ptr<const MappedIndexFile> m_file;
    mutable bool m_fileWhole = true;
};

} // namespace orvel
