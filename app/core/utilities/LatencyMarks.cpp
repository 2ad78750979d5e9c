#include "app/core/utilities/LatencyMarks.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QDateTime>

namespace orvel::LatencyMarks {

void mark(const char* milestone)
{
    static const bool enabled = qgetenv("ORVEL_DEBUG") == "1";
    if (!enabled)
        return;
    const auto key = QStringLiteral("logService");
    if (ServiceContainer::shared().isRegistered(key))
        ServiceContainer::shared().resolve<LogService>(key)->debug(line(milestone, QDateTime::currentMSecsSinceEpoch()),
                                                                   true);
}

QString line(const char* milestone, qint64 msecsSinceEpoch)
{
    return QStringLiteral("latency %1 %2").arg(QLatin1String(milestone)).arg(msecsSinceEpoch);
}

} // namespace orvel::LatencyMarks
