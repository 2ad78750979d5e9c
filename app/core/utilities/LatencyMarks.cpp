#include "app/core/utilities/LatencyMarks.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QDateTime>

namespace orvel::LatencyMarks {

bool enabled()
{
    // Read at every mark, not once: whoever sets the variable later in the
    // process (a test, a debugger) gets the marks from then on.
    return qgetenv("ORVEL_DEBUG") == "1";
}

void mark(const char* milestone)
{
    if (enabled())
        markAt(milestone, QDateTime::currentMSecsSinceEpoch());
}

void markAt(const char* milestone, qint64 msecsSinceEpoch)
{
    if (!enabled())
        return;
    const auto key = QStringLiteral("logService");
    if (ServiceContainer::shared().isRegistered(key))
        ServiceContainer::shared().resolve<LogService>(key)->debug(line(milestone, msecsSinceEpoch), true);
}

QString line(const char* milestone, qint64 msecsSinceEpoch)
{
    return QStringLiteral("latency %1 %2").arg(QLatin1String(milestone)).arg(msecsSinceEpoch);
}

} // namespace orvel::LatencyMarks
