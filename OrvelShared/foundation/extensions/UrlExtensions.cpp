/*
 * Takes URLs apart as text, without touching the file system. The two file name functions share
 * one rule for where an extension starts, so name and extension always split at the same dot.
 */
#include "OrvelShared/foundation/extensions/UrlExtensions.h"

#include <QDir>

namespace orvel {

namespace {

// The position of the dot that starts the file name's extension, or -1.
qsizetype extensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not count: ".profile" has no extension, while "a.tar.gz" splits at
    // position 5 and gives "gz".
    return dot > 0 ? dot : -1;
}

} // namespace

QString pathExtension(const QUrl& url)
{
    const QString fileName = url.fileName();
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString lastPathComponentDeletingExtension(const QUrl& url)
{
    const QString fileName = url.fileName();
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

std::optional<QHash<QString, QString>> queryParameters(const QUrl& url)
{
    if (!url.hasQuery())
        return std::nullopt;
    QHash<QString, QString> parameters;
    // Kept encoded until it is split, so that an encoded "&" or "=" (%26, %3D) inside a value is
    // not taken for a separator. Names and values are decoded one by one afterwards.
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return parameters;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            // "a=1&a" thus ends without "a", while "a=" keeps it with an empty value.
            parameters.remove(QUrl::fromPercentEncoding(item.toUtf8()));
            continue;
        }
        parameters.insert(QUrl::fromPercentEncoding(item.left(equals).toUtf8()),
                          QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()));
    }
    return parameters;
}

QString relativeScreenCapturePath(const QUrl& captureURL, const QUrl& libraryFolder)
{
    const QString path = QDir::cleanPath(captureURL.path());
    const QString library = QDir::cleanPath(libraryFolder.path());
    // The added slash keeps a sibling such as "/home/Orvel2/shot.png" from counting as inside
    // "/home/Orvel".
    if (library.isEmpty() || !path.startsWith(library + QLatin1Char('/')))
        return path;
    return path.mid(library.size() + 1);
}

} // namespace orvel
