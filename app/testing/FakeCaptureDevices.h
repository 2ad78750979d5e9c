#pragma once

#include "app/recording/CaptureDevicesService.h"

#include <map>
#include <vector>

namespace orvel::testing {

// The cameras and microphones the test attaches; the default is the first.
// Answers on the main queue a turn later, as the real service does.
class FakeCaptureDevices final : public CaptureDevicesService {
public:
    void devices(CaptureDeviceType type, DevicesCompletion completion) override;
    void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) override;

    std::map<CaptureDeviceType, std::vector<CaptureDevice>> attached;
};

} // namespace orvel::testing
