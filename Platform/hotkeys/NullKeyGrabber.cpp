/*
 * Refuses each grab as unsupportedDisplay and keeps no state, so ungrab has nothing to undo.
 */
#include "Platform/hotkeys/NullKeyGrabber.h"

namespace orvel {

Result<void, KeyGrabError> NullKeyGrabber::grab(const KeyChord&)
{
    return Result<void, KeyGrabError>::failure({KeyGrabError::Kind::unsupportedDisplay});
}

void NullKeyGrabber::ungrab(const KeyChord&) {}

} // namespace orvel
