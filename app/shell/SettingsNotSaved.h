#pragma once

#include "app/core/system/UserNotificationsService.h"

#include "Platform/defaults/UserDefaults.h"

#include <functional>

namespace orvel {

// Tells the user, with a notification, when the settings file cannot be
// written (a full disk): the changes then hold only until Orvel quits,
// unless a later write gets through. The store signals once while its writes
// keep failing, so a setting changed at every tick of a box tells once. A
// file the store could not read at the start (a pipe, a device, one far too
// large) is never written: that is told at once, also once. The
// notifications service is reached only when there is something to tell;
// nothing is told once the context has gone.
void tellWhenSettingsAreNotSaved(const UserDefaults& settings, const QObject& context,
                                 std::function<UserNotificationsService&()> notifications);

} // namespace orvel
