#pragma once

#include "app/library/ocr/IndexFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// A recognised text, kept as its UTF-8 bytes or, when it was read from the
// index file, left there: as the content of its JSON string in the file,
// escapes and all, read again when needed. The texts of screens are mostly
// Latin, so UTF-8 holds them in half the memory of a QString, and a large
// library's texts read from the index take none of the program's memory
// between readings.
class RecognizedText {
public:
    RecognizedText() = default;
    // Implicit: a text read or recognised is stored as it comes.
    RecognizedText(const QString& text);
    // The text between a JSON string's quotes at the offset in the file,
    // which must be a well-formed string's content.
    RecognizedText(std::shared_ptr<const IndexFile> file, qsizetype offset, qsizetype size);

    // The text; nothing when it was left in a file that another program has
    // changed since, which may no longer hold it.
    std::optional<QString> read() const;
    bool isEmpty() const { return storedSize() == 0; }
    // The bytes it takes where it is kept.
    qsizetype storedSize() const { return m_file ? m_size : m_utf8.size(); }
    // The file it stays in, if any.
    const std::shared_ptr<const IndexFile>& file() const { return m_file; }

    bool operator==(const RecognizedText& other) const { return read() == other.read(); }
    friend bool operator==(const RecognizedText& text, const QString& other) { return text.read() == other; }

    // The text of a JSON string's content, escapes and all, as Qt reads it;
    // the content must be well formed.
    static QString fromJsonContent(QByteArrayView content);

private:
    friend class RecognizedTextSearch;

    QByteArray m_utf8;
    std::shared_ptr<const IndexFile> m_file;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};

// The words a search looks for in recognised texts, found as
// QString::contains(words, Qt::CaseInsensitive) finds them: each text is
// case-folded code point by code point, as Qt compares them, a piece at a
// time into a buffer of the search's own, and searched as bytes, which costs
// no more than Qt's search of the same text in UTF-16. A text left in a file
// that changed since it was read is not found. One thread at a time.
class RecognizedTextSearch {
public:
    explicit RecognizedTextSearch(const QString& words);

    RecognizedTextSearch(const RecognizedTextSearch&) = delete;
    RecognizedTextSearch& operator=(const RecognizedTextSearch&) = delete;

    bool isFoundIn(const RecognizedText& text) const;
    // Whether each of the texts holds the words, in their order. The texts
    // left in a file are read from it in the file's order, a window of many
    // texts at a time, and the window goes when the search does.
    std::vector<bool> areFoundIn(const std::vector<const RecognizedText*>& texts) const;

private:
    // Searches a text's bytes: its UTF-8, or its JSON string's content.
    bool isFoundIn(QByteArrayView stored, bool escaped) const;
    // Searches the texts, all left in the one file, at the indexes given in
    // the file's order.
    void searchFile(const std::vector<const RecognizedText*>& texts, const std::vector<size_t>& inFileOrder,
                    std::vector<bool>& found) const;

    QByteArray m_words;
    mutable QByteArray m_folded;
    mutable QByteArray m_window;
};

} // namespace orvel
