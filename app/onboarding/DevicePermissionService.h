#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/CaptureInputTypes.h"

#include <QString>

#include <functional>
#include <optional>

namespace orvel {

enum class DeviceAuthorizationStatus { notDetermined, restricted, denied, authorized };

// Hears how a check of camera or microphone access ends. Both calls arrive on
// a later turn of the main queue.
class DevicePermissionServiceDelegate {
public:
    virtual ~DevicePermissionServiceDelegate() = default;

    // The user is about to be asked for access: windows that stay on top
    // should make room for the question.
    virtual void devicePermissionRequestDidStart() = 0;
    // The answer for the kind of device.
    virtual void devicePermissionDidResolve(CaptureDeviceType type, bool granted) = 0;
};

// Whether the application may use the camera and the microphone.
class DevicePermissionService {
public:
    virtual ~DevicePermissionService() = default;

    // The status of the device chosen for recording.
    virtual DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType type) const = 0;
    // The status of the device with the identifier; no device is nothing to
    // refuse.
    virtual DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType type,
                                                          const std::optional<QString>& deviceID) const = 0;
    // False only when access is denied. The answer also reaches the delegate,
    // always on a later turn of the main queue. Main thread.
    virtual bool checkAccess(CaptureDeviceType type) = 0;

    // Held weakly.
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    DevicePermissionServiceDelegate* delegate() const { return m_delegate.get(); }

protected:
    const WeakDelegate<DevicePermissionServiceDelegate>& weakDelegate() const { return m_delegate; }

private:
    WeakDelegate<DevicePermissionServiceDelegate> m_delegate;
};

// The Linux desktop asks no permission for cameras and microphones: whoever
// may open the device may use it. The chosen camera is denied only when its
// device node (its identifier, such as "/dev/video0") may not be read and
// written by this user; a microphone is always granted, the sound server
// decides about it.
class DevicePermissionManager final : public DevicePermissionService {
public:
    // Whether this user may read and write the file.
    using NodeAccess = std::function<bool(const QString& path)>;

    DevicePermissionManager();
    explicit DevicePermissionManager(NodeAccess nodeAccess);

    DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType type) const override;
    DeviceAuthorizationStatus authorizationStatus(CaptureDeviceType type,
                                                  const std::optional<QString>& deviceID) const override;
    bool checkAccess(CaptureDeviceType type) override;

private:
    NodeAccess m_nodeAccess;
};

} // namespace orvel
