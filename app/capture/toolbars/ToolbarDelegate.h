#pragma once

#include "app/capture/ScreenCaptureSettingsMenuDelegate.h"
#include "app/core/settings/CaptureInputTypes.h"

namespace orvel {

// Receives the capture mode and the inputs chosen on a capture toolbar (by
// button, key or device menu). Main thread.
class ToolbarDelegate : public ScreenCaptureSettingsMenuDelegate {
public:
    virtual void selectCaptureMode(CaptureModeType mode) = 0;
    // Turns the camera or the microphone on or off.
    virtual void toggleInputDevice(CaptureDeviceType type) = 0;
};

} // namespace orvel
