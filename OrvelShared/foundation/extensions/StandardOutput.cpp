#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"

#include <cstdio>
#include <mutex>

namespace orvel {

void printLine(const QString& line)
{
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void printDebugLine(const QString& line)
{
    if (EnvironmentHelperManager().isDebug())
        printLine(line);
}

} // namespace orvel
