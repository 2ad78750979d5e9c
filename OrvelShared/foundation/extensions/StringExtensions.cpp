/*
 * Splits an identifier into words by inserting spaces, then sets the case of each word.
 */
#include "OrvelShared/foundation/extensions/StringExtensions.h"

#include <QRegularExpression>

namespace orvel {

namespace {

// Every word starts with a capital and continues in lower case.
QString capitalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (const QChar character : text) {
        result.append(atWordStart ? character.toUpper() : character.toLower());
        atWordStart = character.isSpace();
    }
    return result;
}

} // namespace

QString camelCaseToWords(const QString& text)
{
    static const QRegularExpression wordStart(QStringLiteral("([A-Z][a-z])"));
    QString spaced = text;
    // A space goes before every capital that a lower-case letter follows: "contextMenu" becomes
    // "context Menu", and "OtherItem" becomes " Other Item", whose leading space the trimming
    // removes.
    spaced.replace(wordStart, QStringLiteral(" \\1"));
    return capitalized(spaced.trimmed());
}

} // namespace orvel
