/*
 * Keeps one folder under the user's cache location for short-lived files. The constructor makes
 * the folder, the naming methods only compute names and URLs without touching the disk, and moving
 * and cleaning act on what lies there. Every path starts from temporaryFolderURL, so the place is
 * decided once.
 */
#include "OrvelShared/foundation/files/TempFilesManager.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/files/FileTransfer.h"
#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace orvel {

namespace {

bool isPlainFileName(const QString& name)
{
    // A null character is refused because a system call would take the path as ending there.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Removes the item (a folder with everything in it); the reason when that failed.
std::optional<QString> removeItem(const QFileInfo& item)
{
    // isDir is also true for a link to a folder. The link test sends such a link to QFile::remove
    // below, so the link goes and the contents of the folder it leads to stay.
    if (item.isDir() && !item.isSymLink()) {
        QDir folder(item.filePath());
        if (folder.removeRecursively())
            return std::nullopt;
        return QStringLiteral("\"%1\" or something in it could not be removed.").arg(item.filePath());
    }
    QFile file(item.filePath());
    if (file.remove())
        return std::nullopt;
    return QStringLiteral("\"%1\" could not be removed: %2").arg(item.filePath(), file.errorString());
}

} // namespace

// A failure is printed and construction goes on, so a manager can exist without a usable folder.
TempFilesManager::TempFilesManager()
{
    // Edited images wait here to be shared or dragged out: the user's alone.
    if (const Result<void, QString> folder = PrivateFolder::make(temporaryFolderURL().toLocalFile()); !folder)
        printLine(folder.error());
}

QUrl TempFilesManager::temporaryFolderURL() const
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QUrl::fromLocalFile(cache + QStringLiteral("/orvel/") + m_orvelTempDirectory);
}

QString TempFilesManager::temporaryFileName() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString TempFilesManager::temporaryFileName(const QString& fileSuffix) const
{
    return QStringLiteral("%1.%2").arg(temporaryFileName(), fileSuffix);
}

std::optional<QUrl> TempFilesManager::temporaryURLWithSuffix(const QString& fileSuffix) const
{
    // The suffix is checked as part of the whole name: "png" gives "<UUID>.png", while "a/b" gives
    // a name with a slash and so no URL.
    return temporaryURLForFileName(temporaryFileName(fileSuffix));
}

std::optional<QUrl> TempFilesManager::temporaryURLForFileName(const QString& fileName) const
{
    if (!isPlainFileName(fileName))
        return std::nullopt;
    return QUrl::fromLocalFile(temporaryFolderURL().toLocalFile() + QLatin1Char('/') + fileName);
}

Result<void, FileSystemError> TempFilesManager::moveToTemporaryFolder(const QUrl& url) const
{
    // Cleaning drops a trailing slash; without it "/home/Photos/" would have an empty file name
    // and the destination would be the temporary folder itself.
    const QString source = QDir::cleanPath(url.toLocalFile());
    const QString destination = temporaryFolderURL().toLocalFile() + QLatin1Char('/') + QFileInfo(source).fileName();
    return FileTransfer::moveItem(source, destination);
}

void TempFilesManager::cleanTemporaryFolder() const
{
    // Hidden brings in dot files, and System brings in pipes, sockets and broken links, which
    // would otherwise stay behind. NoDotAndDotDot keeps the folder itself and its parent from
    // being handed to removeItem.
    QDirIterator items(temporaryFolderURL().toLocalFile(),
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (items.hasNext()) {
        if (const std::optional<QString> failure = removeItem(QFileInfo(items.next())))
            printLine(QStringLiteral("Can't delete file in temporary folder. ") + *failure);
    }
}

} // namespace orvel
