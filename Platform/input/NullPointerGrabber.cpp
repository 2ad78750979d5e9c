/*
 * Refuses each grab at once, leaving the pointer as it was.
 */
#include "Platform/input/NullPointerGrabber.h"

namespace orvel {

Result<void, PointerGrabError> NullPointerGrabber::grab()
{
    return Result<void, PointerGrabError>::failure({PointerGrabError::Kind::unsupportedDisplay});
}

} // namespace orvel
