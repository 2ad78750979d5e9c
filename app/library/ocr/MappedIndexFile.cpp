/*
 * Opens a regular file, maps it whole and read-only, and hands it out behind a shared pointer
 * whose last release unmaps the pages and closes the descriptor. The descriptor stays open beside
 * the mapping so that the file's present size can be compared with the mapped one. Failures come
 * back as the system's own error text.
 */
#include "app/library/ocr/MappedIndexFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

MappedIndexFile::Opening MappedIndexFile::open(const QString& path)
{
    // Non-blocking, so that a pipe in the file's place cannot hold the reading.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only ENOENT counts as missing; a refused permission, for instance, comes back as a reason.
    if (descriptor < 0)
        return errno == ENOENT ? Opening(Missing{}) : Opening(systemError(errno));
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // Taken before close, which may overwrite errno. A directory gives EISDIR, a pipe or
        // device EINVAL.
        const int error = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return systemError(error);
    }
    const qsizetype size = qsizetype(status.st_size);
    // mmap refuses a length of zero, so an empty file keeps a null pointer, which the destructor
    // and letGoOfPages check for.
    if (size == 0)
        return std::shared_ptr<const MappedIndexFile>(new MappedIndexFile(descriptor, nullptr, 0));
    void* const data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (data == MAP_FAILED) {
        const int error = errno;
        ::close(descriptor);
        return systemError(error);
    }
    return std::shared_ptr<const MappedIndexFile>(new MappedIndexFile(descriptor, static_cast<const char*>(data), size));
}

MappedIndexFile::MappedIndexFile(int descriptor, const char* data, qsizetype size)
    : m_descriptor(descriptor), m_data(data), m_size(size)
{
}

MappedIndexFile::~MappedIndexFile()
{
    if (m_data)
        ::munmap(const_cast<char*>(m_data), size_t(m_size));
    ::close(m_descriptor);
}

bool MappedIndexFile::isWhole() const
{
    struct stat status;
    // Growth is no loss: with 100 bytes mapped, a file of 150 is whole and one of 80 is not.
    return ::fstat(m_descriptor, &status) == 0 && qsizetype(status.st_size) >= m_size;
}

void MappedIndexFile::letGoOfPages() const
{
    // The pages were never written, so the file gives them back as they were.
    if (m_data)
        ::madvise(const_cast<char*>(m_data), size_t(m_size), MADV_DONTNEED);
}

} // namespace orvel
