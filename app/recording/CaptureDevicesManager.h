#pragma once

#include "app/recording/CaptureDevicesService.h"

#include "Platform/dispatch/SerialQueue.h"

namespace orvel {

// The devices as Qt Multimedia finds them; a device's identifier is the one
// Qt Multimedia gives it.
class CaptureDevicesManager final : public CaptureDevicesService {
public:
    CaptureDevicesManager();

    void devices(CaptureDeviceType type, DevicesCompletion completion) override;
    void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) override;

private:
    SerialQueue m_queue;
};

} // namespace orvel
