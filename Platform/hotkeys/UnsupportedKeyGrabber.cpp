/*
 * Fails each grab with unsupportedDisplay and records no chord, which leaves ungrab without work.
 */
#include "Platform/hotkeys/UnsupportedKeyGrabber.h"

namespace orvel {

Result<void, KeyGrabError> UnsupportedKeyGrabber::grab(const KeyChord&)
{
    return Result<void, KeyGrabError>::failure({KeyGrabError::Kind::unsupportedDisplay});
}

void UnsupportedKeyGrabber::ungrab(const KeyChord&) {}

} // namespace orvel
