/*
 * Names the program's folders and creates those that must exist. The library's path builds on the
 * Pictures folder, so asking for it also creates Pictures, and a failure there is passed on
 * unchanged. Nothing is cached: each call reads the environment and checks the folders anew.
 */
#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace orvel {

namespace {

QString picturesPath()
{
    const QString configured = qEnvironmentVariable("XDG_PICTURES_DIR");
    // A variable that is set but empty counts as not set.
    if (!configured.isEmpty())
        return configured;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!desktop.isEmpty())
        return desktop;
    return QDir::homePath() + QStringLiteral("/Pictures");
}

} // namespace

DirectoriesService::FolderResult DirectoriesManager::orvelUserFilesDefaultDirectory() const
{
    const FolderResult pictures = picturesDirectory();
    if (!pictures)
        return pictures;
    // Only the path is put together here; the library folder itself may not exist yet.
    return FolderResult::success(QUrl::fromLocalFile(pictures.value().toLocalFile() + QStringLiteral("/Orvel")));
}

DirectoriesService::FolderResult DirectoriesManager::orvelUserFilesDirectory() const
{
    return orvelUserFilesDefaultDirectory();
}

DirectoriesService::FolderResult DirectoriesManager::orvelInternalDirectory() const
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return FolderResult::failure(FileSystemError::fromErrno(ENOENT, QStringLiteral("Can't name the data folder")));
    // Every store of the folder may be the first to write at start, and what
    // they keep (the log, share states, the text index) is the user's alone.
    const QString path = dataHome + QStringLiteral("/orvel");
    // Made before the path is handed out, so a caller that gets a path can write there at once;
    // otherwise it gets the reason.
    if (const Result<void, QString> made = PrivateFolder::make(path); !made)
        return FolderResult::failure(FileSystemError{made.error()});
    return FolderResult::success(QUrl::fromLocalFile(path));
}

DirectoriesService::FolderResult DirectoriesManager::picturesDirectory() const
{
    // Cleaning drops a trailing slash, so "/data/Pics/" leads to "/data/Pics/Orvel" without a
    // doubled slash.
    const QString path = QDir::cleanPath(picturesPath());
    // mkpath() returns only true or false, so the reason is taken from errno, cleared first so
    // that an older error is not reported.
    errno = 0;
    if (!QDir().mkpath(path)) {
        // mkpath() accepts a folder that is already there, so a path that exists after a failure
        // is taken for something other than a folder. Otherwise errno tells the reason, or EIO
        // when it was left at 0.
        const int reason = QFileInfo::exists(path) ? ENOTDIR : (errno ? errno : EIO);
        return FolderResult::failure(FileSystemError::fromErrno(reason, QStringLiteral("Can't create \"%1\"").arg(path)));
    }
    return FolderResult::success(QUrl::fromLocalFile(path));
}

} // namespace orvel
