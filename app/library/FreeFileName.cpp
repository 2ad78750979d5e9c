/*
 * Finds a name under which a file can enter a folder without meeting an existing one.
 * freeFileURL() looks at the disk and asks nextName() for another candidate as long as the name is
 * taken; nextName() works on the text alone, raising a number found before the last dot or
 * starting at 1.
 */
#include "app/library/FreeFileName.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace orvel {

namespace {

// A base-10 integer of ASCII digits with at most one leading sign.
std::optional<qint64> parseInteger(QStringView text)
{
    // std::from_chars() accepts a minus but no plus, so the plus goes first.
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    const QByteArray ascii = text.toLatin1();
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    const char* digits = begin + (ascii.startsWith('-') ? 1 : 0);
    // Refuses an empty text or a lone sign. toLatin1() may drop or replace characters it can't
    // express: a changed length shows the first, the digit check below the second.
    if (digits == end || text.size() != ascii.size())
        return std::nullopt;
    for (const char* c = digits; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
    }
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // A number too large for qint64 ends here, so "a_(99999999999999999999).png" is followed by
    // "a_(99999999999999999999)_(1).png".
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

struct NumberSuffix {
    QString shortenedBase;
    qint64 number;
};

// "name_(n)" splits into "name" and n. A number that can't grow any more is
// no suffix: the name is then numbered afresh.
std::optional<NumberSuffix> numberSuffix(const QString& base)
{
    const qsizetype underscore = base.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    const QStringView suffix = QStringView(base).mid(underscore + 1);
    // Three characters are the least that can hold a number, as in "(1)"; "shot_()" has no suffix.
    if (suffix.size() < 3 || !suffix.startsWith(QLatin1Char('(')) || !suffix.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const std::optional<qint64> number = parseInteger(suffix.mid(1, suffix.size() - 2));
    // nextName() adds one to the number, which would overflow at the maximum.
    if (!number || *number == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return NumberSuffix{base.left(underscore), *number};
}

bool itemExists(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QString FreeFileName::nextName(const QString& fileName)
{
    // Only the last dot starts the extension: "a.tar.gz" becomes "a.tar_(1).gz".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName + QStringLiteral("_(1)");
    const QString base = fileName.left(dot);
    const QString extension = fileName.mid(dot + 1);
    // The number is read as a value and written afresh, so leading zeros go: "shot_(007).png"
    // becomes "shot_(8).png", and "shot_(-1).png" becomes "shot_(0).png".
    if (const std::optional<NumberSuffix> suffix = numberSuffix(base))
        return suffix->shortenedBase + QStringLiteral("_(") + QString::number(suffix->number + 1) + QStringLiteral(").")
            + extension;
    return base + QStringLiteral("_(1).") + extension;
}

QUrl FreeFileName::freeFileURL(const QUrl& folder, const QString& fileName)
{
    const QDir directory(folder.toLocalFile());
    QString name = fileName;
    // With "shot.png" and "shot_(1).png" present, the loop runs twice and ends at "shot_(2).png".
    while (itemExists(directory.filePath(name)))
        name = nextName(name);
    return QUrl::fromLocalFile(directory.filePath(name));
}

} // namespace orvel
