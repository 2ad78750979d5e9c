#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"

#include <functional>
#include <optional>
#include <vector>

namespace orvel {

// The cameras and microphones attached. Both operations look on the service's
// own queue and answer on the main queue.
class CaptureDevicesService {
public:
    using DevicesCompletion = std::function<void(const std::vector<CaptureDevice>& devices)>;
    using DeviceCompletion = std::function<void(const std::optional<CaptureDevice>& device)>;

    virtual ~CaptureDevicesService() = default;

    // The attached devices of the kind, in the order the system lists them.
    virtual void devices(CaptureDeviceType type, DevicesCompletion completion) = 0;
    // The devices of the kind as last listed, at once: a listing may wait
    // for a sound server slow to answer. None before a first listing.
    virtual std::vector<CaptureDevice> lastListed(CaptureDeviceType type) const = 0;
    // The system's default device of the kind, else the first attached one,
    // else none.
    virtual void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) = 0;
};

} // namespace orvel
