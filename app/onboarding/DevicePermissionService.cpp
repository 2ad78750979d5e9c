#include "app/onboarding/DevicePermissionService.h"

#include "app/core/settings/CaptureSettingKey.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace orvel {

namespace {

bool mayReadAndWrite(const QString& path)
{
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0)
        return true;
    // A node that is gone or busy is not a matter of rights.
    return errno != EACCES && errno != EPERM;
}

} // namespace

DevicePermissionManager::DevicePermissionManager() : DevicePermissionManager(mayReadAndWrite) {}

DevicePermissionManager::DevicePermissionManager(NodeAccess nodeAccess) : m_nodeAccess(std::move(nodeAccess)) {}

DeviceAuthorizationStatus DevicePermissionManager::authorizationStatus(CaptureDeviceType type) const
{
    // Read from the defaults directly: the permission answers before, and
    // without, any input settings object.
    return authorizationStatus(type, UserDefaults::standard().value<QString>(rawValue(CaptureSettingKey::videoInput)));
}

DeviceAuthorizationStatus DevicePermissionManager::authorizationStatus(CaptureDeviceType type,
                                                                       const std::optional<QString>& deviceID) const
{
    if (type == CaptureDeviceType::audio)
        return DeviceAuthorizationStatus::authorized;
    // Only an identifier that is a path names a node whose rights can be read.
    if (!deviceID || !deviceID->startsWith(QLatin1Char('/')) || m_nodeAccess(*deviceID))
        return DeviceAuthorizationStatus::authorized;
    return DeviceAuthorizationStatus::denied;
}

bool DevicePermissionManager::checkAccess(CaptureDeviceType type)
{
    assertMainThread("DevicePermissionManager::checkAccess");
    const bool granted = authorizationStatus(type) == DeviceAuthorizationStatus::authorized;
    MainQueue::async([delegate = weakDelegate(), type, granted] {
        if (DevicePermissionServiceDelegate* receiver = delegate.get())
            receiver->devicePermissionDidResolve(type, granted);
    });
    return granted;
}

} // namespace orvel
