#include "app/library/ocr/IndexFile.h"

#include "Platform/core/StoreFile.h"

#include <QFile>

#include <cerrno>
#include <ctime>

#include <unistd.h>

namespace orvel {

namespace {

bool operator==(const timespec& first, const timespec& second)
{
    return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
}

} // namespace

IndexFile::Opening IndexFile::open(const QString& path)
{
    std::variant<OpenStoreFile, NoStoreFile, QString> opening = openStoreFile(path);
    if (std::holds_alternative<NoStoreFile>(opening))
        return Missing{};
    if (const QString* failure = std::get_if<QString>(&opening))
        return *failure;
    OpenStoreFile& file = std::get<OpenStoreFile>(opening);
    const struct stat status = file.status();
    return std::shared_ptr<const IndexFile>(new IndexFile(file.release(), status));
}

bool IndexFile::Version::operator==(const Version& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified
        && changed == other.changed;
}

std::optional<IndexFile::Version> IndexFile::versionAt(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return versionOf(status);
}

IndexFile::Version IndexFile::versionOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

IndexFile::IndexFile(int descriptor, const struct stat& opened) : m_descriptor(descriptor), m_opened(opened) {}

IndexFile::~IndexFile()
{
    ::close(m_descriptor);
}

bool IndexFile::read(qsizetype offset, qsizetype size, char* into) const
{
    if (offset < 0 || size < 0 || offset > this->size() - size)
        return false;
    while (size > 0) {
        const ssize_t read = ::pread(m_descriptor, into, size_t(size), off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        // Ended early: someone cut the file short.
        if (read <= 0)
            return false;
        into += read;
        offset += read;
        size -= read;
    }
    return true;
}

bool IndexFile::isUnchanged() const
{
    struct stat now {};
    if (::fstat(m_descriptor, &now) != 0)
        return false;
    // A write, a cut or a growth changes the modification time, and one
    // that sets that time back changes the status time. So does the file's
    // deletion, or a rename over it, which leave its content as it was: once
    // no name is left, nobody can open it to write it.
    return now.st_size == m_opened.st_size && now.st_mtim == m_opened.st_mtim
        && (now.st_ctim == m_opened.st_ctim || now.st_nlink == 0);
}

bool IndexFile::hasRested(std::chrono::nanoseconds restTime) const
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 since = (qint64(now.tv_sec) - m_opened.st_mtim.tv_sec) * 1'000'000'000
        + (now.tv_nsec - m_opened.st_mtim.tv_nsec);
    // A time ahead of the clock says nothing of a writer.
    return since < 0 || since >= restTime.count();
}

} // namespace orvel
