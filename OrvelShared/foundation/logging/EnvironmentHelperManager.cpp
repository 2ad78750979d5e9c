/*
 * Compares the variable exactly, so "true" leaves debug mode off.
 */
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"

#include <QtGlobal>

namespace orvel {

bool EnvironmentHelperManager::isDebug() const
{
    return qgetenv("ORVEL_DEBUG") == "1";
}

} // namespace orvel
