#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/PlatformLoader.h"

namespace orvel {

// Writes one line for each facility the display server does not offer, so
// that a capture or a hot key that cannot work has its reason in the log.
void logUnavailableFacilities(const PlatformLoader& loader, LogService& log);

} // namespace orvel
