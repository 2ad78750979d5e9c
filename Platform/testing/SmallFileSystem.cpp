/*
 * Mounts a tmpfs of limited size over a folder and brings it into the states a test needs: full,
 * read-only and writable again. The constructor records whether the mount worked and, if not, why;
 * the methods that change the state assert that it did, and the destructor detaches only what was
 * mounted.
 */
#include "Platform/testing/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel::testing {

SmallFileSystem::SmallFileSystem(QString folder, int kilobytes) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(kilobytes) + QByteArrayLiteral("k,mode=0700");
    m_mounted = ::mount("orvel-full-test", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData())
        == 0;
    if (!m_mounted)
        m_refusal = QStringLiteral("can't mount a small file system at %1: %2").arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached, so that a file a test left open does not keep it mounted.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallFileSystem::fill() const
{
    ASSERT_TRUE(m_mounted);
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/filler"));
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0) << std::strerror(errno);
    // Smaller and smaller pieces, down to single bytes, so nothing is left.
    const QByteArray block(64 * 1024, 'f');
    // A short or failed write halves the size: 65536, 32768 and so on to 1, after which the
    // division gives 0 and ends the loop.
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(descriptor, block.constData(), size_t(size)) == size) {
        }
    }
    // Taken before close(), which may change errno; it is the error of the last one-byte write.
    const int lastError = errno;
    ::close(descriptor);
    ASSERT_EQ(lastError, ENOSPC) << std::strerror(lastError);
}

void SmallFileSystem::makeReadOnly() const
{
    ASSERT_TRUE(m_mounted);
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
}

void SmallFileSystem::makeWritable() const
{
    ASSERT_TRUE(m_mounted);
    // A remount sets the flags anew, so leaving out MS_RDONLY lifts the read-only state.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT, nullptr), 0)
        << std::strerror(errno);
}

} // namespace orvel::testing
