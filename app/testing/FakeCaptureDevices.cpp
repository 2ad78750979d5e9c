#include "app/testing/FakeCaptureDevices.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel::testing {

void FakeCaptureDevices::devices(CaptureDeviceType type, DevicesCompletion completion)
{
    MainQueue::async([list = attached[type], completion = std::move(completion)] { completion(list); });
}

void FakeCaptureDevices::defaultDevice(CaptureDeviceType type, DeviceCompletion completion)
{
    const std::vector<CaptureDevice>& list = attached[type];
    MainQueue::async([device = list.empty() ? std::nullopt : std::optional(list.front()),
                      completion = std::move(completion)] { completion(device); });
}

} // namespace orvel::testing
