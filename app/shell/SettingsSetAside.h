#pragma once

#include "app/core/system/UserNotificationsService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/defaults/UserDefaults.h"

namespace orvel {

// When the settings file could not be read at the start and was set aside,
// so that every setting is back at its default, says so in the log and tells
// the user where the old file is kept.
void tellOfSettingsSetAside(const UserDefaults& settings, LogService& log, UserNotificationsService& notifications);

} // namespace orvel
