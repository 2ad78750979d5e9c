#pragma once

#include "app/onboarding/DevicePermissionService.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

namespace orvel {

// What a permission's button tells. Linux has no settings pane for
// these permissions, only the way they are granted or withdrawn.
struct PermissionAdvice {
    QString messageText;
    QString informativeText;
};

// One of the permissions a screen recorder needs, as this desktop answers it.
// The status is read anew whenever it is asked for, so a row refreshed later
// shows a change made in the meantime. Main thread.
class Permission {
public:
    Permission(QString id, QString title);
    virtual ~Permission() = default;

    // Identifies the permission within its window.
    const QString& id() const { return m_id; }
    const QString& title() const { return m_title; }
    virtual DeviceAuthorizationStatus status() const = 0;
    // Nothing on Linux asks the user for these permissions, so the button
    // always leads to the way of changing them.
    QString buttonTitle() const;
    virtual PermissionAdvice advice() const = 0;

    // How a status reads and the colour of its dot.
    static QString statusDescription(DeviceAuthorizationStatus status);
    static QColor statusColor(DeviceAuthorizationStatus status);

private:
    QString m_id;
    QString m_title;
};

// Granted by the X11 display server, which lets every program record the
// screen and hear the keyboard.
class DisplayServerPermission final : public Permission {
public:
    // What X11 lets every program do, such as "record the screen".
    DisplayServerPermission(QString id, QString title, QString allowance);

    DeviceAuthorizationStatus status() const override { return DeviceAuthorizationStatus::authorized; }
    PermissionAdvice advice() const override;

private:
    QString m_allowance;
};

// A camera or a microphone, as the device permission service judges it.
class CaptureDevicePermission final : public Permission {
public:
    // The device is the one recording would use; none when none is attached.
    CaptureDevicePermission(QString id, CaptureDeviceType type, std::optional<QString> deviceID,
                            std::shared_ptr<DevicePermissionService> devicePermission);

    DeviceAuthorizationStatus status() const override;
    PermissionAdvice advice() const override;

private:
    CaptureDeviceType m_type;
    std::optional<QString> m_deviceID;
    std::shared_ptr<DevicePermissionService> m_devicePermission;
};

} // namespace orvel
