#include "OrvelShared/foundation/extensions/StandardOutput.h"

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

} // namespace orvel
