#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

namespace orvel {

// Debug mode is on while the environment holds ORVEL_DEBUG=1. The environment
// is read at every call, so a switch set after start takes effect at once.
class EnvironmentHelperManager : public EnvironmentHelperService {
public:
    bool isDebug() const override;
};

} // namespace orvel
