/*
 * Answers from QFileInfo, which follows links for size and existence, so a link to nothing counts
 * as missing.
 */
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel {

std::optional<qint64> LocalFilesManager::getFileSize(const QUrl& url) const
{
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile())
        return std::nullopt;
    return info.size();
}

bool LocalFilesManager::fileExists(const QUrl& url) const
{
    return QFileInfo::exists(url.toLocalFile());
}

bool LocalFilesManager::deleteFile(const QUrl& url) const
{
    const QFileInfo info(url.toLocalFile());
    // A link to a folder is removed as a link; removeRecursively() would delete the contents of
    // the folder behind it.
    if (info.isDir() && !info.isSymLink())
        return QDir(info.filePath()).removeRecursively();
    return QFile::remove(info.filePath());
}

} // namespace orvel
