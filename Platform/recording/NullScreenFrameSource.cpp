/*
 * Fails each start with unsupportedDisplay and keeps neither handler, so no frame or stop follows.
 */
#include "Platform/recording/NullScreenFrameSource.h"

namespace orvel {

Result<void, ScreenRecordingError> NullScreenFrameSource::start(FrameHandler, StopHandler)
{
    return Result<void, ScreenRecordingError>::failure({ScreenRecordingError::Kind::unsupportedDisplay, {}});
}

} // namespace orvel
