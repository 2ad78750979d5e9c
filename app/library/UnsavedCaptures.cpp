/*
 * Makes sure of the folder at each call, then lets LibraryFolderWriter write or move the capture
 * into it. When the folder can't be had, its error is returned and the capture is left untouched.
 */
#include "app/library/UnsavedCaptures.h"

#include "app/library/LibraryFolderWriter.h"

#include <QDir>

#include <cerrno>

namespace orvel {

Result<QUrl, FileSystemError> UnsavedCaptures::keep(const QByteArray& data, const QString& fileName) const
{
    const Result<QUrl, FileSystemError> kept = folder();
    return kept ? LibraryFolderWriter(kept.value()).write(data, fileName) : kept;
}

Result<QUrl, FileSystemError> UnsavedCaptures::keepFile(const QUrl& file, const QString& fileName) const
{
    const Result<QUrl, FileSystemError> kept = folder();
    return kept ? LibraryFolderWriter(kept.value()).move(file, fileName) : kept;
}

Result<QUrl, FileSystemError> UnsavedCaptures::folder() const
{
    using Folder = Result<QUrl, FileSystemError>;
    const DirectoriesService::FolderResult internal = m_directories.orvelInternalDirectory();
    if (!internal)
        return Folder::failure(internal.error());
    const QString folder = QDir(internal.value().toLocalFile()).filePath(QString::fromLatin1(folderName));
    // mkpath tells only whether it worked, so the reason comes from errno, cleared first so that a
    // value left by an earlier call isn't reported. If it is still 0 after a failure, EIO is
    // given.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int reason = errno ? errno : EIO;
        return Folder::failure(FileSystemError::fromErrno(reason, QStringLiteral("Can't create \"%1\"").arg(folder)));
    }
    return Folder::success(QUrl::fromLocalFile(folder));
}

} // namespace orvel
