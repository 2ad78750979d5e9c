#include "OrvelShared/foundation/logging/LogWriter.h"

#include "Platform/core/DescriptorWrite.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include <unistd.h>

namespace orvel {

namespace {

std::mutex& linesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

LogWriter::LogWriter(QString filePath, qint64 sizeLimit) : m_file(std::move(filePath), sizeLimit) {}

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
    m_file.append(bytes);
}

} // namespace orvel
