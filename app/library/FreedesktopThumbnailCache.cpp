/*
 * Reads and writes thumbnails in the cache that desktop programs share. thumbnailPath() derives a
 * file's place from its URI and flavor, and load() and store() both go through it. They also build
 * the two tags with the same helpers, so a stored thumbnail matches on loading until the file's
 * modification time changes. store() gives up silently when it can't write.
 */
#include "app/library/FreedesktopThumbnailCache.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace orvel {

namespace {

// Other programs look for exactly these PNG text keys, so changing them would cut the exchange of
// thumbnails in both directions.
const QString uriKey = QStringLiteral("Thumb::URI");
const QString modificationKey = QStringLiteral("Thumb::MTime");

QString fileURI(const QString& filePath)
{
    // The path is made absolute because the digest depends on every character: a relative spelling
    // would lead to another thumbnail. The encoded form is plain ASCII, so the Latin-1 conversion
    // loses nothing.
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toEncoded());
}

QString modificationTime(const QString& filePath)
{
    // Whole seconds as decimal text, the form in which the tag is stored and compared.
    return QString::number(QFileInfo(filePath).lastModified().toSecsSinceEpoch());
}

} // namespace

std::optional<FreedesktopThumbnailCache::Flavor> FreedesktopThumbnailCache::flavor(const QSize& pixelSize)
{
    const int longest = std::max(pixelSize.width(), pixelSize.height());
    // Tried from small to large: 128x90 gives normal, 200x100 gives large since 200 is over 128,
    // and 300x50 gives none.
    for (const Flavor candidate : {Flavor::normal, Flavor::large}) {
        if (longest <= edge(candidate))
            return candidate;
    }
    return std::nullopt;
}

QString FreedesktopThumbnailCache::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QString FreedesktopThumbnailCache::thumbnailPath(const QString& filePath, Flavor flavor)
{
    const QString folder = flavor == Flavor::normal ? QStringLiteral("normal") : QStringLiteral("large");
    return QStringLiteral("%1/%2/%3.png").arg(cacheFolder(), folder, HashGenerator::md5(fileURI(filePath)));
}

bool FreedesktopThumbnailCache::isInsideCache(const QString& filePath)
{
    // The closing slash keeps a sibling such as "thumbnails-old" from counting as inside.
    return QFileInfo(filePath).absoluteFilePath().startsWith(cacheFolder() + QLatin1Char('/'));
}

std::optional<QImage> FreedesktopThumbnailCache::load(const QString& filePath, Flavor flavor)
{
    // A missing or unreadable file gives a null image. The tags are compared as text, so a
    // thumbnail lacking either one is refused as well.
    QImage thumbnail(thumbnailPath(filePath, flavor), "png");
    if (thumbnail.isNull() || thumbnail.text(uriKey) != fileURI(filePath)
        || thumbnail.text(modificationKey) != modificationTime(filePath))
        return std::nullopt;
    return thumbnail;
}

void FreedesktopThumbnailCache::store(const QString& filePath, Flavor flavor, QImage thumbnail)
{
    const QString path = thumbnailPath(filePath, flavor);
    const QString folder = QFileInfo(path).absolutePath();
    // The cache may show what private files look like: only the user reads it.
    if (!QDir().mkpath(folder))
        return;
    // mkpath() creates folders with default permissions, so they are narrowed afterwards, on every
    // store and thus also for folders that were there before. The owner needs the execute right to
    // enter them.
    QFile::setPermissions(cacheFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The tags must be set before save(), which writes them into the PNG along with the pixels.
    thumbnail.setText(uriKey, fileURI(filePath));
    thumbnail.setText(modificationKey, modificationTime(filePath));
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("Orvel"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Narrowed while the file is still empty, so that no image data is ever written under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Without commit() QSaveFile discards what was written, and an earlier thumbnail at the path
    // stays.
    if (thumbnail.save(&file, "PNG"))
        file.commit();
}

} // namespace orvel
