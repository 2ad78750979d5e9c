#include "app/library/LibraryFolderWriter.h"

#include "app/library/FreeFileName.h"

#include "OrvelShared/foundation/files/FileTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// How often a name taken by someone else meanwhile is followed by another try.
constexpr int maximumAttempts = 100;

bool itemExists(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

Result<void, FileSystemError> touchModificationDate(const QString& path)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return Result<void, FileSystemError>::failure(
            FileSystemError::fromErrno(errno, QStringLiteral("Can't set the date of \"%1\"").arg(path)));
    return Result<void, FileSystemError>::success();
}

// The mode other programs give a new file: read and write for all, less the
// process's umask. The umask is read from the kernel's status of the process,
// since asking umask() for it means changing it while other threads create
// files. Unreadable, the file stays private to the user.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = QByteArrayLiteral("Umask:");
        for (const QByteArray& line : status.readAll().split('\n')) {
            bool isNumber = false;
            const uint umask = line.startsWith(prefix) ? line.mid(prefix.size()).trimmed().toUInt(&isNumber, 8) : 0;
            if (isNumber)
                return 0666 & ~mode_t(umask);
        }
    }
    return 0600;
}

} // namespace

LibraryFolderWriter::FileResult LibraryFolderWriter::copy(const QUrl& source, const QString& fileName) const
{
    const QString sourcePath = source.toLocalFile();
    return place(fileName, [&](const QString& destination) { return FileTransfer::copyFile(sourcePath, destination); });
}

LibraryFolderWriter::FileResult LibraryFolderWriter::move(const QUrl& source, const QString& fileName) const
{
    const QString sourcePath = source.toLocalFile();
    return place(fileName, [&](const QString& destination) { return FileTransfer::moveItem(sourcePath, destination); });
}

LibraryFolderWriter::FileResult LibraryFolderWriter::write(const QByteArray& data, const QString& fileName) const
{
    const QDir folder(m_folder.toLocalFile());
    QTemporaryFile staging(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(fileName)));
    if (!staging.open())
        return FileResult::failure(
            FileSystemError::fromFile(staging, QStringLiteral("Can't write in \"%1\"").arg(m_folder.toLocalFile())));
    const QString writing = QStringLiteral("Can't write \"%1\"").arg(folder.filePath(fileName));
    // The staging file is made private; the finished one is like any other file of the user.
    if (::fchmod(staging.handle(), newFileMode()) != 0)
        return FileResult::failure(FileSystemError::fromErrno(errno, writing));
    if (staging.write(data) != data.size() || !staging.flush())
        return FileResult::failure(FileSystemError::fromFile(staging, writing));
    // A disk that delays its blocks reports a full disk only here.
    if (::fdatasync(staging.handle()) != 0)
        return FileResult::failure(FileSystemError::fromErrno(errno, writing));
    const QString stagedPath = staging.fileName();
    FileResult placed = place(fileName, [&](const QString& destination) { return FileTransfer::moveItem(stagedPath, destination); });
    if (placed)
        staging.setAutoRemove(false);
    return placed;
}

LibraryFolderWriter::FileResult LibraryFolderWriter::place(const QString& fileName, const Transfer& transfer) const
{
    for (int attempt = 1;; ++attempt) {
        const QUrl destination = FreeFileName::freeFileURL(m_folder, fileName);
        const QString path = destination.toLocalFile();
        const Result<void, FileSystemError> transferred = transfer(path);
        if (transferred) {
            if (const Result<void, FileSystemError> touched = touchModificationDate(path); !touched)
                return FileResult::failure(touched.error());
            return FileResult::success(destination);
        }
        // Only a name that someone else took since it was found free is worth another try.
        if (!itemExists(path) || attempt == maximumAttempts)
            return FileResult::failure(transferred.error());
    }
}

} // namespace orvel
