#include "app/onboarding/DeviceAccessDeniedAlert.h"

#include "Platform/dispatch/MainQueue.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvel {

QString captureDeviceName(CaptureDeviceType type)
{
    return type == CaptureDeviceType::video ? QStringLiteral("Camera") : QStringLiteral("Microphone");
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
        QStringLiteral("Enable %1 access for Orvel.").arg(name),
        QStringLiteral("Orvel may not open the %1: your user can't read and write its device.\n"
                       "Add your user to the \"%2\" group and log in again,\nor give your user access to the %1 device.")
            .arg(name, group),
        QStringLiteral("Ok"),
    };
}

void DeviceAccessDeniedAlert::run() const
{
    assertMainThread("DeviceAccessDeniedAlert::run");
    QMessageBox alert;
    alert.setWindowModality(Qt::ApplicationModal);
    alert.setIcon(QMessageBox::Warning);
    alert.setText(messageText);
    alert.setInformativeText(informativeText);
    QPushButton* ok = alert.addButton(buttonTitle, QMessageBox::AcceptRole);
    alert.setDefaultButton(ok);
    alert.setEscapeButton(ok);
    alert.exec();
}

} // namespace orvel
