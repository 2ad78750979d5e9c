#include "Platform/core/FileReplacement.h"

#include "Platform/core/DescriptorWrite.h"
#include "Platform/core/HiddenFile.h"
#include "Platform/core/PrivateFolder.h"
#include "Platform/core/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

using Written = Result<void, QString>;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Written writeFailure(const QString& path, const QString& reason)
{
    return Written::failure(QStringLiteral("Can't write \"%1\": %2").arg(path, reason));
}

// An open folder's descriptor that this closes.
class HeldFolder {
public:
    explicit HeldFolder(int descriptor) : m_descriptor(descriptor) {}
    HeldFolder(HeldFolder&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder& operator=(HeldFolder&&) = delete;
    ~HeldFolder()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

private:
    int m_descriptor;
};

// The regular file whose place the new content takes: its folder, open, and
// its name there, and the mode the new file gets.
struct Destination {
    int folder;
    QByteArray name;
    mode_t mode;
    // The folder of the file a link leads to, opened for it.
    std::optional<HeldFolder> linkedFolder;
};

using Resolved = Result<Destination, QString>;

// The file a link in the store's place leads to, when it is a regular file of
// the user's: the link is read once, and what it names is looked at through
// the folder that holds it, never through a further link.
Resolved resolveLink(int folder, const QString& folderPath, const QByteArray& name)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return Resolved::failure(length < 0 ? systemReason(errno) : QStringLiteral("it is a link that names no file"));
    const QString targetPath = QDir::cleanPath(QDir(folderPath).absoluteFilePath(QFile::decodeName(QByteArray(target, length))));
    const QFileInfo linked(targetPath);
    const QString via = QStringLiteral("it is a link to \"%1\"").arg(targetPath);
    if (linked.fileName().isEmpty())
        return Resolved::failure(via + QStringLiteral(", which is no file"));
    // The folders on the way are the user's, laid out as the user likes.
    const int linkedFolder = ::open(QFile::encodeName(linked.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (linkedFolder < 0)
        return Resolved::failure(via + QStringLiteral(": ") + systemReason(errno));
    HeldFolder held(linkedFolder);
    const QByteArray linkedName = QFile::encodeName(linked.fileName());
    struct stat status {};
    if (::fstatat(linkedFolder, linkedName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Resolved::failure(via + QStringLiteral(": ") + systemReason(errno));
    if (const std::optional<QString> what = notARegularFile(status.st_mode))
        return Resolved::failure(via + QStringLiteral(": ") + *what);
    if (status.st_uid != ::getuid())
        return Resolved::failure(via + QStringLiteral(": it is another user's file"));
    return Resolved::success(Destination{linkedFolder, linkedName, mode_t(status.st_mode & 0777), std::move(held)});
}

enum class Links { followedOnce, refused };

// What the store's name in the open folder stands for: nothing yet, a
// regular file, or a link followed once to a regular file of the user's.
Resolved resolve(int folder, const QString& folderPath, const QByteArray& name, Links links)
{
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Resolved::failure(systemReason(errno));
    } else if (S_ISLNK(status.st_mode) && links == Links::followedOnce) {
        return resolveLink(folder, folderPath, name);
    } else if (const std::optional<QString> what = notARegularFile(status.st_mode)) {
        return Resolved::failure(*what);
    }
    return Resolved::success(Destination{folder, name, S_IRUSR | S_IWUSR, std::nullopt});
}

// Writes and flushes the content to the open file; 0 or the errno value of
// the step that failed. The file is closed either way.
int writeAndClose(int descriptor, const QByteArray& content, mode_t mode)
{
    int error = 0;
    if ((mode != (S_IRUSR | S_IWUSR) && ::fchmod(descriptor, mode) != 0) || !writeAll(descriptor, content)
        || ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

// Puts the staged file in the destination's place when that holds a regular
// file or nothing. The two are exchanged, and what came out is looked at:
// anything else that took the place since it was resolved goes back, so
// nothing but a regular file is ever replaced. Nothing when the file is in
// place, else why not; the staged file is then still to be removed.
std::optional<QString> putInPlace(const Destination& destination, const QByteArray& stagingName)
{
    const int folder = destination.folder;
    const char* const staged = stagingName.constData();
    const char* const name = destination.name.constData();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::renameat2(folder, staged, folder, name, RENAME_EXCHANGE) == 0) {
            struct stat replaced {};
            if (::fstatat(folder, staged, &replaced, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(replaced.st_mode)) {
                ::renameat2(folder, staged, folder, name, RENAME_EXCHANGE);
                return notARegularFile(replaced.st_mode);
            }
            ::unlinkat(folder, staged, 0);
            return std::nullopt;
        }
        if (errno == ENOENT) {
            if (::renameat2(folder, staged, folder, name, RENAME_NOREPLACE) == 0)
                return std::nullopt;
            // Something came in the meantime: it is looked at as above.
            if (errno == EEXIST)
                continue;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return systemReason(errno);
        // A file system that exchanges no names: the place is looked at just before.
        struct stat status {};
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
            return notARegularFile(status.st_mode);
        if (::renameat(folder, staged, folder, name) != 0)
            return systemReason(errno);
        return std::nullopt;
    }
    return systemReason(EEXIST);
}

Written replaceIn(int folder, const QString& folderPath, const QString& name, const QByteArray& content, Links links)
{
    const QString path = folderPath + QLatin1Char('/') + name;
    const Resolved resolved = resolve(folder, folderPath, QFile::encodeName(name), links);
    if (!resolved)
        return writeFailure(path, resolved.error());
    const Destination& destination = resolved.value();
    QByteArray stagingName;
    const int descriptor = makeHiddenFileAt(destination.folder, destination.name, stagingName);
    if (descriptor < 0)
        return writeFailure(path, systemReason(errno));
    std::optional<QString> failure;
    if (const int error = writeAndClose(descriptor, content, destination.mode))
        failure = systemReason(error);
    else
        failure = putInPlace(destination, stagingName);
    if (failure) {
        ::unlinkat(destination.folder, stagingName.constData(), 0);
        return writeFailure(path, *failure);
    }
    return Written::success();
}

// Replaces the file at the path through its folder, opened.
Written replaceInFolderAt(const QFileInfo& info, const QByteArray& content)
{
    // The folder's own path may lead through the user's links, as any XDG folder may.
    const int folder = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return writeFailure(info.filePath(), systemReason(errno));
    const HeldFolder held(folder);
    return replaceIn(folder, info.path(), info.fileName(), content, Links::followedOnce);
}

} // namespace

Written replaceFileContentsAt(int folder, const QString& folderPath, const QString& name, const QByteArray& content)
{
    return replaceIn(folder, folderPath, name, content, Links::refused);
}

Written replaceFileContents(const QString& path, const QByteArray& content)
{
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    if (const Written folder = PrivateFolder::make(info.path()); !folder)
        return folder;
    return replaceInFolderAt(info, content);
}

Written replaceFileContentsInUsersFolder(const QString& path, const QByteArray& content)
{
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    if (!QFileInfo(info.path()).isDir()) {
        if (const Written folder = PrivateFolder::make(info.path()); !folder)
            return folder;
    }
    return replaceInFolderAt(info, content);
}

} // namespace orvel
