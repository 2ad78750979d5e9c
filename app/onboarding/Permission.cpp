#include "app/onboarding/Permission.h"

#include "app/onboarding/DeviceAccessDeniedAlert.h"

namespace orvel {

Permission::Permission(QString id, QString title) : m_id(std::move(id)), m_title(std::move(title)) {}

QString Permission::statusDescription(DeviceAuthorizationStatus status)
{
    switch (status) {
    case DeviceAuthorizationStatus::notDetermined:
        return QStringLiteral("Not granted");
    case DeviceAuthorizationStatus::restricted:
        return QStringLiteral("Restricted");
    case DeviceAuthorizationStatus::denied:
        return QStringLiteral("Denied");
    case DeviceAuthorizationStatus::authorized:
        return QStringLiteral("Granted");
    }
    return QStringLiteral("Unknown");
}

QColor Permission::statusColor(DeviceAuthorizationStatus status)
{
    // Fixed colours, the same in light and dark appearances.
    switch (status) {
    case DeviceAuthorizationStatus::restricted:
    case DeviceAuthorizationStatus::denied:
        return QColor(Qt::red);
    case DeviceAuthorizationStatus::authorized:
        return QColor(Qt::green);
    case DeviceAuthorizationStatus::notDetermined:
        break;
    }
    return QColor(Qt::gray);
}

QString Permission::buttonTitle() const
{
    return QStringLiteral("Open settings");
}

DisplayServerPermission::DisplayServerPermission(QString id, QString title, QString allowance)
    : Permission(std::move(id), std::move(title)), m_allowance(std::move(allowance))
{
}

PermissionAdvice DisplayServerPermission::advice() const
{
    return {title(), QStringLiteral("X11 lets every program %1: Orvel needs no permission for it.").arg(m_allowance)};
}

CaptureDevicePermission::CaptureDevicePermission(QString id, CaptureDeviceType type, std::optional<QString> deviceID,
                                                 std::shared_ptr<DevicePermissionService> devicePermission)
    : Permission(std::move(id), captureDeviceName(type))
    , m_type(type)
    , m_deviceID(std::move(deviceID))
    , m_devicePermission(std::move(devicePermission))
{
}

DeviceAuthorizationStatus CaptureDevicePermission::status() const
{
    return m_devicePermission->authorizationStatus(m_type, m_deviceID);
}

PermissionAdvice CaptureDevicePermission::advice() const
{
    if (status() == DeviceAuthorizationStatus::denied) {
        const DeviceAccessDeniedAlert alert = DeviceAccessDeniedAlert::forDevice(m_type);
        return {alert.messageText, alert.informativeText};
    }
    return {QStringLiteral("Orvel may use the %1.").arg(title()),
            QStringLiteral("Linux asks no permission for the %1: members of the \"%2\" group, and users given "
                           "access to its device, may use it.")
                .arg(title(), captureDeviceGroup(m_type))};
}

} // namespace orvel
