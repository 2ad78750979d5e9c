/*
 * Derives a group's container folder, the inbox inside it and the list of files waiting there.
 * Each method builds on the one before: the listing asks for the library, which asks for the
 * container, and an absent container travels up as nullopt or an empty list. The two folder
 * methods only put paths together; the listing alone looks at the disk, anew on each call.
 */
#include "OrvelShared/foundation/files/FileStorage.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/files/FileSystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

namespace orvel {

namespace {

// Why the folder can't be listed, or nothing when it can.
std::optional<FileSystemError> listingFailure(const QString& folder)
{
    const QFileInfo info(folder);
    // Its files would be another folder's, taken into the library.
    if (info.isSymLink())
        return FileSystemError{QStringLiteral("Can't list \"%1\": it is a link, which Orvel does not follow").arg(folder)};
    // The first failed test decides: a missing path gives ENOENT, a plain file ENOTDIR, a folder
    // without read permission EACCES. QDir would list all three as empty, just like an inbox with
    // nothing in it.
    const int reason = !info.exists() ? ENOENT : !info.isDir() ? ENOTDIR : !info.isReadable() ? EACCES : 0;
    if (reason == 0)
        return std::nullopt;
    return FileSystemError::fromErrno(reason, QStringLiteral("Can't list \"%1\"").arg(folder));
}

} // namespace

std::optional<QUrl> FileStorage::sharedStorage() const
{
    if (m_sharedAppGroup != defaultAppGroup())
        return std::nullopt;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(dataHome + QStringLiteral("/orvel"));
}

std::optional<QUrl> FileStorage::sharedStorageLibrary() const
{
    const std::optional<QUrl> container = sharedStorage();
    if (!container)
        return std::nullopt;
    return QUrl::fromLocalFile(container->toLocalFile() + QStringLiteral("/inbox"));
}

QList<QUrl> FileStorage::sharedStorageFilesURLs() const
{
    const std::optional<QUrl> library = sharedStorageLibrary();
    if (!library)
        return {};
    const QString folder = library->toLocalFile();
    if (const std::optional<FileSystemError> failure = listingFailure(folder)) {
        printLine(QStringLiteral("Error getting shared storage files = ") + failure->localizedDescription());
        return {};
    }

    struct Entry {
        QUrl url;
        QDateTime modified;
    };
    QList<Entry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        const QDateTime modified = file.lastModified();
        // A file without a readable time counts as 1970 and so sorts behind recent ones instead of
        // being dropped.
        entries.append({QUrl::fromLocalFile(file.absoluteFilePath()),
                        modified.isValid() ? modified : QDateTime::fromMSecsSinceEpoch(0)});
    }
    // The sort must be stable so that equal times keep the name order from entryInfoList: with a
    // and b equally new and c newer, the result is c, a, b.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified > b.modified; });

    QList<QUrl> urls;
    urls.reserve(entries.size());
    for (const Entry& entry : entries)
        urls.append(entry.url);
    return urls;
}

} // namespace orvel
