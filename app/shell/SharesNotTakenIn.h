#pragma once

#include "app/core/system/UserNotificationsService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "OrvelShared/foundation/share/ShareRequest.h"
#include "Platform/defaults/UserDefaults.h"

#include <QStringList>

namespace orvel {

// Files handed over with "orvel --share" to a run that ended before it took
// them in: that start was told they were taken, so the log names every one
// and a notification names the first few and how many more.
void tellOfSharesNotTakenIn(const QStringList& files, LogService& log, UserNotificationsService& notifications);

// The files of one "orvel --share" request that did not reach the library,
// each with why (the log has named them all): one notification names the
// first few, each with its reason, and how many more.
void tellOfSharesNotTaken(const QList<SharedFileNotTaken>& files, UserNotificationsService& notifications);

// How an "orvel --share" request ended: when it failed, the files it did not
// take (each named in the log with its reason by the intake) are told in one
// notification, as tellOfSharesNotTaken does, with no further error line; a
// failure that names no file is an error line of the log.
void tellOfShareOutcome(const ShareRequest::Outcome& outcome, LogService& log, UserNotificationsService& notifications);

// What the start's intake of left-overs left alone in the share folders as
// no file of Orvel's own (each already in the log): one notification names
// the first few and how many more. Each is told once: the settings remember
// what was told, and a later start that finds it still there says no more.
void tellOfShareItemsLeftAlone(const QStringList& items, UserDefaults& settings, UserNotificationsService& notifications);

} // namespace orvel
