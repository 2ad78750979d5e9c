#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

// A recognised text as its UTF-8 bytes. The texts of screens are mostly
// Latin, so this holds them in half the memory of a QString, and a large
// library keeps tens of thousands of pages of them while the popover is open.
class RecognizedText {
public:
    RecognizedText() = default;
    // Implicit: a text read or recognised is stored as it comes.
    RecognizedText(const QString& text);

    QString toString() const { return QString::fromUtf8(m_utf8); }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    const QByteArray& utf8() const { return m_utf8; }

    bool operator==(const RecognizedText& other) const = default;
    friend bool operator==(const RecognizedText& text, const QString& other) { return text.toString() == other; }

private:
    QByteArray m_utf8;
};

// The words a search looks for in recognised texts, found as
// QString::contains(words, Qt::CaseInsensitive) finds them: each text is
// case-folded code point by code point, as Qt compares them, a piece at a
// time into a buffer of the search's own, and searched as bytes, which costs
// no more than Qt's search of the same text in UTF-16. One thread at a time.
class RecognizedTextSearch {
public:
    explicit RecognizedTextSearch(const QString& words);

    bool isFoundIn(const RecognizedText& text) const;

private:
    QByteArray m_words;
    mutable QByteArray m_folded;
};

} // namespace orvel
