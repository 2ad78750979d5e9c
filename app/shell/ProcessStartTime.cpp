#include "app/shell/ProcessStartTime.h"

#include <QDateTime>
#include <QFile>

#include <ctime>
#include <unistd.h>

namespace orvel {

std::optional<qint64> processStartTime()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The command name in parentheses may hold spaces; the fields after it
    // are plain. The start time, in clock ticks after boot, is the 22nd
    // field, the 20th after the name.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr qsizetype startTimeField = 19;
    bool valid = false;
    const qint64 startTicks = fields.size() > startTimeField ? fields[startTimeField].toLongLong(&valid) : 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec sinceBoot{};
    if (!valid || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    const qint64 ageMs = qint64(sinceBoot.tv_sec) * 1000 + sinceBoot.tv_nsec / 1000000 - startTicks * 1000 / ticksPerSecond;
    return QDateTime::currentMSecsSinceEpoch() - ageMs;
}

} // namespace orvel
