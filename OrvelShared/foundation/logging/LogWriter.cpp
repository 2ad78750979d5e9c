#include "OrvelShared/foundation/logging/LogWriter.h"

#include "Platform/core/DescriptorWrite.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include <QDateTime>

#include <unistd.h>

namespace orvel {

namespace {

std::mutex& linesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The local time now, with its milliseconds and its offset from UTC ("Z"
// where it has none), as a line of the file begins.
QByteArray lineTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8();
}

// The line, cut at the longest line with a word of how much was cut.
QString boundedLine(const QString& line)
{
    if (line.size() <= LogWriter::longestLine)
        return line;
    qsizetype kept = LogWriter::longestLine;
    // Never half a character.
    if (line.at(kept - 1).isHighSurrogate())
        --kept;
    return line.first(kept) + QStringLiteral(" … (%1 more characters left out)").arg(line.size() - kept);
}

// Every line of the message begins with the time, the lines after its first
// too, so that each line of the file says when it was written, whatever the
// message holds. The message ends with a line feed.
QByteArray withTimes(const QByteArray& message, const QByteArray& time)
{
    QByteArray timed;
    for (qsizetype start = 0; start < message.size();) {
        const qsizetype end = message.indexOf('\n', start) + 1;
        timed += time + ' ' + message.mid(start, end - start);
        start = end;
    }
    return timed;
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
    const QByteArray bytes = boundedLine(line).toUtf8() + '\n';
    std::lock_guard lock(linesMutex());
    writeAll(STDERR_FILENO, bytes);
    // Taken under the lock, so that the lines stand in the order of their times.
    m_file.append(withTimes(bytes, lineTime()));
}

} // namespace orvel
