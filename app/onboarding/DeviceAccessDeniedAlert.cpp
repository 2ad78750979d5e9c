#include "app/onboarding/DeviceAccessDeniedAlert.h"

#include "app/core/system/OpenAlerts.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvel {

QString captureDeviceName(CaptureDeviceType type)
{
    return Strings::text(type == CaptureDeviceType::video ? QStringLiteral("permissions_camera")
                                                          : QStringLiteral("permissions_microphone"));
}

QString captureDeviceGroup(CaptureDeviceType type)
{
    return type == CaptureDeviceType::video ? QStringLiteral("video") : QStringLiteral("audio");
}

DeviceAccessDeniedAlert DeviceAccessDeniedAlert::forDevice(CaptureDeviceType type)
{
    const QString name = captureDeviceName(type);
    const QString group = captureDeviceGroup(type);
    return {
        Strings::text(QStringLiteral("permissions_device_denied_title")).arg(name),
        Strings::text(QStringLiteral("permissions_device_denied_advice")).arg(name, group),
        Strings::text(QStringLiteral("permissions_ok_btn")),
    };
}

void DeviceAccessDeniedAlert::open() const
{
    assertMainThread("DeviceAccessDeniedAlert::open");
    auto* alert = new QMessageBox;
    alert->setIcon(QMessageBox::Warning);
    alert->setText(messageText);
    alert->setInformativeText(informativeText);
    QPushButton* ok = alert->addButton(buttonTitle, QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    OpenAlerts::open(alert);
}

} // namespace orvel
