#include "app/library/UnsavedCaptures.h"

#include "app/library/LibraryFolderWriter.h"

#include <QDir>

#include <cerrno>

namespace orvel {

Result<QUrl, FileSystemError> UnsavedCaptures::keep(const QByteArray& data, const QString& fileName) const
{
    using Kept = Result<QUrl, FileSystemError>;
    const DirectoriesService::FolderResult internal = m_directories.orvelInternalDirectory();
    if (!internal)
        return Kept::failure(internal.error());
    const QString folder = QDir(internal.value().toLocalFile()).filePath(QString::fromLatin1(folderName));
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int reason = errno ? errno : EIO;
        return Kept::failure(FileSystemError::fromErrno(reason, QStringLiteral("Can't create \"%1\"").arg(folder)));
    }
    return LibraryFolderWriter(QUrl::fromLocalFile(folder)).write(data, fileName);
}

} // namespace orvel
