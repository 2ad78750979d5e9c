#pragma once

#include "app/core/settings/CaptureInputTypes.h"

namespace orvel {

enum class DeviceAuthorizationStatus { notDetermined, restricted, denied, authorized };

// Whether the application may use the camera and the microphone.
class DevicePermissionService {
public:
    virtual ~DevicePermissionService() = default;

    virtual DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType type) const = 0;
};

// The Linux desktop asks no permission for cameras and microphones: whoever
// may open the device may use it.
class DevicePermissionManager final : public DevicePermissionService {
public:
    DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType) const override
    {
        return DeviceAuthorizationStatus::authorized;
    }
};

} // namespace orvel
