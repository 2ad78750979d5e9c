/*
 * Turns authorization statuses into the words, dot colours and advice shown for a permission. The
 * base class holds an identifier, a title and the mappings from status to text and colour; the two
 * subclasses supply the status and the advice. One is authorized by definition and fills its
 * advice from a fixed allowance, while the other asks the device permission service each time, so
 * its advice depends on the status at that moment.
 */
#include "app/onboarding/Permission.h"

#include "app/onboarding/DeviceAccessDeniedAlert.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

Permission::Permission(QString id, QString title) : m_id(std::move(id)), m_title(std::move(title)) {}

QString Permission::statusDescription(DeviceAuthorizationStatus status)
{
    switch (status) {
    case DeviceAuthorizationStatus::notDetermined:
        return Strings::text(QStringLiteral("permissions_status_not_granted"));
    case DeviceAuthorizationStatus::restricted:
        return Strings::text(QStringLiteral("permissions_status_restricted"));
    case DeviceAuthorizationStatus::denied:
        return Strings::text(QStringLiteral("permissions_status_denied"));
    case DeviceAuthorizationStatus::authorized:
        return Strings::text(QStringLiteral("permissions_status_granted"));
    }
    // With no default label in the switch, a value outside the four cases ends up here.
    return Strings::text(QStringLiteral("permissions_status_unknown"));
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
    // Shares the gray below with a value the switch does not list.
    case DeviceAuthorizationStatus::notDetermined:
        break;
    }
    return QColor(Qt::gray);
}

QString Permission::buttonTitle() const
{
    return Strings::text(QStringLiteral("permissions_details_btn"));
}

DisplayServerPermission::DisplayServerPermission(QString id, QString title, QString allowance)
    : Permission(std::move(id), std::move(title)), m_allowance(std::move(allowance))
{
}

PermissionAdvice DisplayServerPermission::advice() const
{
    return {title(), Strings::text(QStringLiteral("permissions_display_server_advice")).arg(m_allowance)};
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
    // A missing device identifier is passed on as it is, and the service decides what that means.
    return m_devicePermission->authorizationStatus(m_type, m_deviceID);
}

PermissionAdvice CaptureDevicePermission::advice() const
{
    // The status is read afresh here, so the advice can differ from a row filled a moment earlier.
    if (status() == DeviceAuthorizationStatus::denied) {
        const DeviceAccessDeniedAlert alert = DeviceAccessDeniedAlert::forDevice(m_type);
        return {alert.messageText, alert.informativeText};
    }
    // In the second text both markers are replaced in one pass, so a percent sign and digit inside
    // the title is not taken for a marker.
    return {Strings::text(QStringLiteral("permissions_device_advice_title")).arg(title()),
            Strings::text(QStringLiteral("permissions_device_advice")).arg(title(), captureDeviceGroup(m_type))};
}

} // namespace orvel
