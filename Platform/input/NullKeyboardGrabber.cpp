/*
 * Refuses each hold at once, naming the keyboard as the device and ignoring the window.
 */
#include "Platform/input/NullKeyboardGrabber.h"

namespace orvel {

Result<void, KeyboardGrabError> NullKeyboardGrabber::hold(QWindow&)
{
    return Result<void, KeyboardGrabError>::failure(
        {KeyboardGrabError::Kind::unsupportedDisplay, KeyboardGrabError::Device::keyboard});
}

} // namespace orvel
