#include "app/library/ocr/IndexFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool operator==(const timespec& first, const timespec& second)
{
    return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
}

// A writer that pauses longer than this in the middle of the file is taken
// for one that has finished.
constexpr qint64 kRestNanoseconds = 500'000'000;

} // namespace

IndexFile::Opening IndexFile::open(const QString& path)
{
    // Non-blocking, so that a pipe in the file's place cannot hold the reading.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return errno == ENOENT ? Opening(Missing{}) : Opening(systemError(errno));
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int error = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return systemError(error);
    }
    return std::shared_ptr<const IndexFile>(new IndexFile(descriptor, status));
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

bool IndexFile::hasRested() const
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 since = (qint64(now.tv_sec) - m_opened.st_mtim.tv_sec) * 1'000'000'000
        + (now.tv_nsec - m_opened.st_mtim.tv_nsec);
    // A time ahead of the clock says nothing of a writer.
    return since < 0 || since >= kRestNanoseconds;
}

} // namespace orvel
