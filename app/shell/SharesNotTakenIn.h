#pragma once

#include "app/core/system/UserNotificationsService.h"

#include "OrvelShared/foundation/logging/LogService.h"

#include <QStringList>

namespace orvel {

// Files handed over with "orvel --share" to a run that ended before it took
// them in: that start was told they were taken, so the log names every one
// and a notification names the first few and how many more.
void tellOfSharesNotTakenIn(const QStringList& files, LogService& log, UserNotificationsService& notifications);

} // namespace orvel
