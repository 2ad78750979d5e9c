#include "OrvelShared/foundation/files/FileTransfer.h"

#include "OrvelShared/foundation/files/RegularFile.h"
#include "Platform/core/HiddenFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::FileTransfer {

namespace {

using VoidResult = Result<void, FileSystemError>;

constexpr qint64 chunkSize = 1024 * 1024;

bool itemExists(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QString quoted(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

VoidResult failure(int errorNumber, const QString& action)
{
    return VoidResult::failure(FileSystemError::fromErrno(errorNumber, action));
}

VoidResult failure(const QString& action, const QFileDevice& file)
{
    return VoidResult::failure(FileSystemError::fromFile(file, action));
}

// Renames the item of the name in the one folder to the name in the other
// unless something lies there already; 0 or the errno value of the failure.
int renameWithoutReplacingAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace flag: check, then rename.
    struct stat status {};
    if (::fstatat(toFolder, to.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0 ? 0 : errno;
}

int renameWithoutReplacing(const QString& from, const QString& to)
{
    return renameWithoutReplacingAt(AT_FDCWD, QFile::encodeName(from), AT_FDCWD, QFile::encodeName(to));
}

VoidResult publish(const QString& finished, const QString& destination)
{
    if (const int error = renameWithoutReplacing(finished, destination))
        return failure(error, QStringLiteral("Can't write %1").arg(quoted(destination)));
    return VoidResult::success();
}

// Copies the source's contents into the target; a failure names the target
// as `targetName`, the name people know it by.
VoidResult copyContents(QFile& source, QFileDevice& target, const QString& targetName)
{
    for (;;) {
        const QByteArray chunk = source.read(chunkSize);
        if (chunk.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                return failure(QStringLiteral("Can't read %1").arg(quoted(source.fileName())), source);
            return VoidResult::success();
        }
        // A write the disk takes only in part says why at the next one.
        for (qint64 written = 0; written < chunk.size();) {
            const qint64 wrote = target.write(chunk.constData() + written, chunk.size() - written);
            if (wrote <= 0)
                return failure(QStringLiteral("Can't write %1").arg(quoted(targetName)), target);
            written += wrote;
        }
    }
}

// Writes a copy of the source file at the path, which must be free; a failure
// names the path as `shownPath`.
VoidResult writeCopy(const QString& source, const QString& path, const QString& shownPath)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Can't open %1").arg(quoted(source)), input);
    QFile output(path);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(QStringLiteral("Can't create %1").arg(quoted(shownPath)), output);
    output.setPermissions(input.permissions());
    if (const VoidResult copied = copyContents(input, output, shownPath); !copied)
        return copied;
    if (!output.flush())
        return failure(QStringLiteral("Can't write %1").arg(quoted(shownPath)), output);
    return VoidResult::success();
}

// Copies everything inside the source folder into the existing target folder,
// which becomes the destination once complete: failures name the items at the
// destination, not in the hidden folder they are written to first.
VoidResult copyFolderContents(const QString& source, const QString& target, const QString& destination)
{
    const QDir sourceFolder(source);
    QDirIterator items(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QFileInfo item(items.next());
        const QString relativePath = QLatin1Char('/') + sourceFolder.relativeFilePath(item.filePath());
        const QString path = target + relativePath;
        const QString shownPath = destination + relativePath;
        if (item.isSymLink()) {
            if (!QFile::link(item.symLinkTarget(), path))
                return failure(errno, QStringLiteral("Can't create the link %1").arg(quoted(shownPath)));
        } else if (item.isDir()) {
            if (!QDir().mkdir(path))
                return failure(errno, QStringLiteral("Can't create %1").arg(quoted(shownPath)));
        } else if (const VoidResult copied = writeCopy(item.filePath(), path, shownPath); !copied) {
            return copied;
        }
    }
    return VoidResult::success();
}

// The hidden name pattern of an item being written next to its destination;
// a shorter one of Orvel's own where the file system could not hold a name
// that long.
QString stagingTemplate(const QString& destination)
{
    const QFileInfo info(destination);
    const QString hidden = QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX");
    if (QFile::encodeName(hidden).size() > NAME_MAX)
        return info.absolutePath() + QStringLiteral("/.orvel-part.XXXXXX");
    return info.absolutePath() + QLatin1Char('/') + hidden;
}

VoidResult copyFolder(const QString& source, const QString& destination)
{
    QTemporaryDir staging(stagingTemplate(destination));
    if (!staging.isValid())
        return VoidResult::failure(FileSystemError{QStringLiteral("Can't write in %1: %2").arg(quoted(QFileInfo(destination).absolutePath()), staging.errorString())});
    if (const VoidResult copied = copyFolderContents(source, staging.path(), destination); !copied)
        return copied;
    const VoidResult published = publish(staging.path(), destination);
    if (published)
        staging.setAutoRemove(false);
    return published;
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Why the source can't be copied: missing, a folder, or no regular file
// (reading a pipe or a device could wait for ever or never end).
std::optional<VoidResult> sourceRefusal(const QString& source)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists())
        return failure(ENOENT, QStringLiteral("Can't copy %1").arg(quoted(source)));
    if (sourceInfo.isDir())
        return failure(EISDIR, QStringLiteral("Can't copy %1").arg(quoted(source)));
    if (!isRegularFile(source)) {
        const QString action = QStringLiteral("Can't copy %1").arg(quoted(source));
        return VoidResult::failure(FileSystemError{action + QStringLiteral(": it isn't a regular file"), FileSystemError::Kind::other, action});
    }
    return std::nullopt;
}

// Copies the open regular file into the folder under the name, never over an
// item there: written whole and flushed under a hidden name beside it, with
// the source's permissions, then renamed into place through the folder.
VoidResult copyOpenFileInto(QFile& input, const OwnFolder& folder, const QString& name)
{
    const QString destination = folder.pathOf(name);
    const QByteArray encodedName = QFile::encodeName(name);
    QByteArray hiddenName;
    const int descriptor = makeHiddenFileAt(folder.descriptor(), encodedName, hiddenName);
    if (descriptor < 0)
        return failure(errno, QStringLiteral("Can't write in %1").arg(quoted(folder.path())));
    QFile staging;
    staging.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    const auto removeStaging = [&] { ::unlinkat(folder.descriptor(), hiddenName.constData(), 0); };
    const QString writing = QStringLiteral("Can't write %1").arg(quoted(destination));
    VoidResult written = copyContents(input, staging, destination);
    struct stat status {};
    if (written && ::fstat(input.handle(), &status) == 0 && ::fchmod(descriptor, status.st_mode & 0777) != 0)
        written = failure(errno, writing);
    if (written && !staging.flush())
        written = failure(writing, staging);
    if (written && ::fdatasync(descriptor) != 0)
        written = failure(errno, writing);
    staging.close();
    if (written) {
        if (const int error = renameWithoutReplacingAt(folder.descriptor(), hiddenName, folder.descriptor(), encodedName))
            written = failure(error, writing);
    }
    if (!written)
        removeStaging();
    return written;
}

} // namespace

Result<void, FileSystemError> copyFileInto(const QString& source, const OwnFolder& folder, const QString& name)
{
    if (std::optional<VoidResult> refused = sourceRefusal(source))
        return *refused;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Can't open %1").arg(quoted(source)), input);
    return copyOpenFileInto(input, folder, name);
}

Result<void, FileSystemError> moveFileBetween(const OwnFolder& from, const QString& name, const OwnFolder& to,
                                              const QString& destination)
{
    const QString source = from.pathOf(name);
    const QString action = QStringLiteral("Can't move %1 to %2").arg(quoted(source), quoted(to.pathOf(destination)));
    const auto refusal = [&](const QString& why) {
        return VoidResult::failure(FileSystemError{action + QStringLiteral(": ") + why, FileSystemError::Kind::other, action});
    };
    if (std::optional<QString> refused = from.refusalOfFile(name))
        return refusal(*refused);
    const QByteArray encodedName = QFile::encodeName(name);
    const int renameError = renameWithoutReplacingAt(from.descriptor(), encodedName, to.descriptor(), QFile::encodeName(destination));
    if (renameError == 0)
        return VoidResult::success();
    if (renameError != EXDEV)
        return failure(renameError, action);

    // Another file system: the file as opened is looked at again, then copied and removed.
    const int descriptor = ::openat(from.descriptor(), encodedName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failure(errno, action);
    QFile input(source);
    input.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink > 1)
        return refusal(QStringLiteral("it is no longer a file of Orvel's own"));
    if (const VoidResult copied = copyOpenFileInto(input, to, destination); !copied)
        return copied;
    if (::unlinkat(from.descriptor(), encodedName.constData(), 0) != 0)
        return VoidResult::failure(FileSystemError{QStringLiteral("Moved %1 to %2 but can't remove the original").arg(quoted(source), quoted(to.pathOf(destination)))});
    return VoidResult::success();
}

Result<void, FileSystemError> copyFile(const QString& source, const QString& destination)
{
    if (std::optional<VoidResult> refused = sourceRefusal(source))
        return *refused;
    if (itemExists(destination))
        return failure(EEXIST, QStringLiteral("Can't write %1").arg(quoted(destination)));

    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Can't open %1").arg(quoted(source)), input);
    QTemporaryFile staging(stagingTemplate(destination));
    if (!staging.open())
        return failure(QStringLiteral("Can't write in %1").arg(quoted(QFileInfo(destination).absolutePath())), staging);
    // The hidden file is the destination until it is complete: a failure
    // names the destination, the file people asked for.
    const QString writing = QStringLiteral("Can't write %1").arg(quoted(destination));
    if (const VoidResult copied = copyContents(input, staging, destination); !copied)
        return copied;
    staging.setPermissions(input.permissions());
    if (!staging.flush())
        return failure(writing, staging);
    if (::fdatasync(staging.handle()) != 0)
        return failure(errno, writing);
    const VoidResult published = publish(staging.fileName(), destination);
    if (published)
        staging.setAutoRemove(false);
    return published;
}

Result<void, FileSystemError> moveItem(const QString& source, const QString& destination)
{
    if (!itemExists(source))
        return failure(ENOENT, QStringLiteral("Can't move %1").arg(quoted(source)));
    const int renameError = renameWithoutReplacing(source, destination);
    if (renameError == 0)
        return VoidResult::success();
    if (renameError != EXDEV)
        return failure(renameError, QStringLiteral("Can't move %1 to %2").arg(quoted(source), quoted(destination)));

    // Another file system: copy under a hidden name, publish, then remove the source.
    const QFileInfo sourceInfo(source);
    const bool isFolder = sourceInfo.isDir() && !sourceInfo.isSymLink();
    if (const VoidResult copied = isFolder ? copyFolder(source, destination) : copyFile(source, destination); !copied)
        return copied;
    if (!removeItem(source))
        return VoidResult::failure(FileSystemError{QStringLiteral("Moved %1 to %2 but can't remove the original").arg(quoted(source), quoted(destination))});
    return VoidResult::success();
}

} // namespace orvel::FileTransfer
