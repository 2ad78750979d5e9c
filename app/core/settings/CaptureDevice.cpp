#include "app/core/settings/CaptureDevice.h"

namespace orvel {

std::optional<CaptureDevice> CaptureDevice::attached(CaptureDeviceType, const QString&)
{
    // Device discovery (V4L2 cameras, PulseAudio sources) comes with the
    // screen recorder; until then no chosen device is ever attached.
    return std::nullopt;
}

} // namespace orvel
