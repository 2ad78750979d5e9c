/*
 * Opens a store's file and reads it whole, up to a size the caller sets. Both ways in, by path and
 * by name in an open folder, share one opening routine and one reading routine, and differ in
 * whether a link at the end is followed. The opening yields an owned descriptor, nothing there, or
 * a reason; the reading turns these into one record and closes the descriptor when it returns.
 */
#include "Platform/core/StoreFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

QString storeErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tooLarge(qint64 largestSize)
{
    return QStringLiteral("it is larger than the %1 bytes such a file holds").arg(largestSize);
}

std::variant<OpenStoreFile, NoStoreFile, QString> openStoreFileWith(int folder, const QString& path, int extraFlags)
{
    // Non-blocking: opening a pipe for reading otherwise waits for a writer.
    // Reads of a regular file are not changed by it.
    const QByteArray encodedPath = QFile::encodeName(path);
    // O_NOCTTY keeps a terminal found in the file's place from becoming the process's controlling
    // terminal.
    const int descriptor = ::openat(folder, encodedPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags);
    if (descriptor < 0) {
        // Kept because the fstatat below may overwrite errno before the reason is put into words.
        const int error = errno;
        if (error == ENOENT)
            return NoStoreFile{};
        // What O_NOFOLLOW meets at the end of the path.
        if (error == ELOOP && (extraFlags & O_NOFOLLOW) != 0)
            return *notARegularFile(S_IFLNK);
        // A socket cannot be opened at all: it is said to be what it is, not
        // by the system's word for the refused opening.
        struct stat status {};
        // Follows a link exactly when the opening did, so the item described is the one that was
        // refused.
        if (::fstatat(folder, encodedPath.constData(), &status, extraFlags & O_NOFOLLOW ? AT_SYMLINK_NOFOLLOW : 0) == 0) {
            if (const std::optional<QString> what = notARegularFile(status.st_mode))
                return *what;
        }
        return storeErrorText(error);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return storeErrorText(error);
    }
    // The type is taken from the descriptor, not from the path again, so the item judged is the
    // one that will be read, even if the name has since changed hands.
    if (const std::optional<QString> what = notARegularFile(status.st_mode)) {
        ::close(descriptor);
        return *what;
    }
    return OpenStoreFile(descriptor, status);
}

StoreFileReading readOpened(std::variant<OpenStoreFile, NoStoreFile, QString> opening, qint64 largestSize)
{
    if (std::holds_alternative<NoStoreFile>(opening))
        return {};
    if (const QString* failure = std::get_if<QString>(&opening))
        return {true, {}, *failure};
    const OpenStoreFile& file = std::get<OpenStoreFile>(opening);
    if (file.status().st_size > largestSize)
        return {true, {}, tooLarge(largestSize)};
    // One byte more than the largest, to see a file that grew past it.
    QByteArray content(qsizetype(std::min<qint64>(largestSize + 1, std::max<qint64>(file.status().st_size, 4096))), Qt::Uninitialized);
    // With a largest size of 10000 and a 100-byte file, the buffer starts at 4096 bytes and grows
    // to 8192, then 10001. Filling that last byte proves the file too large.
    qint64 filled = 0;
    while (true) {
        if (filled == content.size()) {
            if (filled > largestSize)
                return {true, {}, tooLarge(largestSize)};
            content.resize(qsizetype(std::min<qint64>(largestSize + 1, 2 * filled)));
        }
        const ssize_t read = ::read(file.descriptor(), content.data() + filled, size_t(content.size() - filled));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {true, {}, storeErrorText(errno)};
        // Zero means the end of the file here, because the step above has made room for at least
        // one more byte; a read into a full buffer would return zero as well.
        if (read == 0)
            break;
        filled += read;
    }
    // Cuts off the part of the buffer that was never filled, whose bytes are uninitialised.
    content.truncate(qsizetype(filled));
    return {true, std::move(content), std::nullopt};
}

} // namespace

// Empty for a regular file and for no other type, so the opening above may dereference the result
// for S_IFLNK unchecked.
std::optional<QString> notARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISLNK(mode))
        return QStringLiteral("it is a link, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is no regular file");
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
OpenStoreFile::OpenStoreFile(OpenStoreFile&& other) noexcept : m_descriptor(other.release()), m_status(other.m_status) {}

OpenStoreFile::~OpenStoreFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int OpenStoreFile::release()
{
    return std::exchange(m_descriptor, -1);
}

std::variant<OpenStoreFile, NoStoreFile, QString> openStoreFile(const QString& path)
{
    return openStoreFileWith(AT_FDCWD, path, 0);
}

std::variant<OpenStoreFile, NoStoreFile, QString> openStoreFileAt(int folder, const QString& name)
{
    return openStoreFileWith(folder, name, O_NOFOLLOW);
}

StoreFileReading readStoreFile(const QString& path, qint64 largestSize)
{
    return readOpened(openStoreFile(path), largestSize);
}

StoreFileReading readStoreFileAt(int folder, const QString& name, qint64 largestSize)
{
    return readOpened(openStoreFileAt(folder, name), largestSize);
}

} // namespace orvel
