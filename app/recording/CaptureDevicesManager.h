#pragma once

#include "app/recording/CaptureDevicesService.h"

namespace orvel {

// The devices as Qt Multimedia finds them on the listing thread of
// CaptureDevice; a device's identifier is the one Qt Multimedia gives it.
class CaptureDevicesManager final : public CaptureDevicesService {
public:
    void devices(CaptureDeviceType type, DevicesCompletion completion) override;
    std::vector<CaptureDevice> lastListed(CaptureDeviceType type) const override
    {
        return CaptureDevice::lastListed(type);
    }
    void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) override;
};

} // namespace orvel
