/*
 * Appends bytes to a file that is rotated by renaming. Each append goes through makeRoomFor, which
 * compares the held descriptor with the file now at the path and opens afresh when they differ or
 * the bytes would pass the limit. The descriptor is what the methods share: negative means closed,
 * and the next append opens it again.
 */
#include "OrvelShared/foundation/files/RotatingFile.h"

#include "Platform/core/DescriptorWrite.h"
#include "Platform/core/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

RotatingFile::RotatingFile(QString path, qint64 sizeLimit) : m_path(std::move(path)), m_sizeLimit(sizeLimit) {}

RotatingFile::~RotatingFile()
{
    close();
}

bool RotatingFile::append(const QByteArray& bytes)
{
    if (!makeRoomFor(bytes.size()))
        return false;
    if (writeAll(m_fileDescriptor, bytes))
        return true;
    // Try a fresh descriptor with the next bytes.
    close();
    return false;
}

bool RotatingFile::makeRoomFor(qint64 byteCount)
{
    if (m_fileDescriptor < 0 && !open())
        return false;
    struct stat openFile;
    struct stat atPath;
    const QByteArray path = QFile::encodeName(m_path);
    const bool stillAtPath = ::fstat(m_fileDescriptor, &openFile) == 0 && ::stat(path.constData(), &atPath) == 0
        && sameFile(openFile, atPath);
    // An empty file takes bytes of any size, as rotating it would gain no room. With a limit of
    // 100 and 90 bytes in the file, 10 more still fit and 11 rotate it.
    if (stillAtPath && (openFile.st_size == 0 || openFile.st_size + byteCount <= m_sizeLimit))
        return true;
    // Only the file at the path moves; one moved away by another writer stays the older file.
    if (stillAtPath)
        std::rename(path.constData(), QFile::encodeName(olderPath()).constData());
    close();
    return open();
}

bool RotatingFile::open()
{
    if (m_path.isEmpty() || !PrivateFolder::make(QFileInfo(m_path).absolutePath()))
        return false;
    // O_APPEND puts each write at the current end, even when another process has the same file
    // open.
    m_fileDescriptor = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    return m_fileDescriptor >= 0;
}

void RotatingFile::close()
{
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
    m_fileDescriptor = -1;
}

} // namespace orvel
