/*
 * Refuses to start for either choice of events, so no event is reported.
 */
#include "Platform/input/NullMouseMonitor.h"

namespace orvel {

Result<void, GlobalMouseMonitorError> NullMouseMonitor::start(Events)
{
    return Result<void, GlobalMouseMonitorError>::failure({GlobalMouseMonitorError::Kind::unsupportedDisplay});
}

} // namespace orvel
