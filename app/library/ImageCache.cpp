/*
 * Maps a web address to one local file and loads the image found there; it neither downloads nor
 * writes. Whatever fills the cache has to ask cachedFileURL() for the place, or image() won't find
 * the file.
 */
#include "app/library/ImageCache.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace orvel {

namespace {

bool isSafeExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.size() > 8)
        return false;
    // The limit to ASCII is needed because isLetterOrNumber() also accepts letters of other
    // scripts.
    return std::all_of(extension.cbegin(), extension.cend(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

} // namespace

ImageCache::ImageCache()
    : m_folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel"))
{
}

QUrl ImageCache::cachedFileURL(const QUrl& remoteURL) const
{
    // The component as the address names it: an encoded slash stays inside it.
    const QString component = QUrl::fromPercentEncoding(remoteURL.fileName(QUrl::FullyEncoded).toUtf8());
    // Without a dot lastIndexOf() gives -1 and mid(0) takes it all: "avatar" ends up as the
    // extension. From "a.png%2Fx" comes "png/x", which the slash rules out.
    const QString extension = component.mid(component.lastIndexOf(QLatin1Char('.')) + 1);
    // The digest covers the whole address with its query, so "?size=1" and "?size=2" are kept
    // apart.
    QString name = HashGenerator::md5(QString::fromLatin1(remoteURL.toEncoded()));
    if (isSafeExtension(extension))
        name += QLatin1Char('.') + extension;
    return QUrl::fromLocalFile(QDir(m_folder).filePath(name));
}

std::optional<QImage> ImageCache::image(const QUrl& remoteURL) const
{
    QImage cached(cachedFileURL(remoteURL).toLocalFile());
    if (cached.isNull())
        return std::nullopt;
    return cached;
}

} // namespace orvel
