/*
 * Ignores the rectangle and reports the failure before grab() returns.
 */
#include "Platform/grab/NullScreenGrabber.h"

namespace orvel {

void NullScreenGrabber::grab(const QRect&, ScreenGrabCompletion completion)
{
    completion(ScreenGrabError{ScreenGrabError::Kind::unsupportedDisplay});
}

} // namespace orvel
