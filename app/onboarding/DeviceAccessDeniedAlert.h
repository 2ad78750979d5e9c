#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include <QString>

namespace orvel {

// The device's name in the texts: "Camera" or "Microphone".
QString captureDeviceName(CaptureDeviceType type);
// The Linux group whose members may open devices of the kind.
QString captureDeviceGroup(CaptureDeviceType type);

// Tells the user that this program may not open the camera or the
// microphone, and how to allow it on Linux: the device's rights or the
// "video" or "audio" group.
struct DeviceAccessDeniedAlert {
    QString messageText;
    QString informativeText;
    QString buttonTitle;

    static DeviceAccessDeniedAlert forDevice(CaptureDeviceType type);

    // Shows it among the open alerts and returns at once. Main thread.
    void open() const;
};

} // namespace orvel
