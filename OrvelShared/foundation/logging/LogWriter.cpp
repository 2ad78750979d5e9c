#include "OrvelShared/foundation/logging/LogWriter.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

std::mutex& linesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Writes all bytes, continuing after interruptions and partial writes.
bool writeAll(int fileDescriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fileDescriptor, data, size_t(remaining));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        remaining -= written;
    }
    return true;
}

} // namespace

LogWriter::LogWriter(QString filePath) : m_filePath(std::move(filePath)) {}

LogWriter::~LogWriter()
{
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
}

QString LogWriter::defaultFilePath()
{
    const DirectoriesService::FolderResult internal = DirectoriesManager().orvelInternalDirectory();
    if (!internal)
        return {};
    return internal.value().toLocalFile() + QStringLiteral("/orvel.log");
}

void LogWriter::write(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(linesMutex());
    writeAll(STDERR_FILENO, bytes);
    if (ensureFileOpen() && !writeAll(m_fileDescriptor, bytes)) {
        // Try a fresh descriptor with the next line (the file may have been removed).
        ::close(m_fileDescriptor);
        m_fileDescriptor = -1;
    }
}

bool LogWriter::ensureFileOpen()
{
    if (m_fileDescriptor >= 0)
        return true;
    if (m_filePath.isEmpty() || !QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    m_fileDescriptor = ::open(QFile::encodeName(m_filePath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    return m_fileDescriptor >= 0;
}

} // namespace orvel
