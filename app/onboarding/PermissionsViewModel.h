#pragma once

#include "app/core/settings/InputSettingsService.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/onboarding/Permission.h"
#include "app/recording/CaptureDevicesService.h"

#include "Platform/container/ServiceContainer.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace orvel {

// Everything one row of the permissions window shows: a snapshot of the
// permission's status when it was made.
struct PermissionItemViewModel {
    QString id;
    QString permissionTitle;
    QString permissionStatusDescription;
    QColor statusColor;
    QString permissionButtonTitle;

    static PermissionItemViewModel makeItem(const Permission& permission);

    bool operator==(const PermissionItemViewModel&) const = default;
};

// The permissions window as its view model sees it.
class PermissionsView {
public:
    virtual ~PermissionsView() = default;

    // Builds one row per item, in order.
    virtual void reload(const QList<PermissionItemViewModel>& items) = 0;
    // Refreshes the rows with the items' identifiers.
    virtual void refresh(const QList<PermissionItemViewModel>& items) = 0;
    virtual void showAdvice(const PermissionAdvice& advice) = 0;
};

// Hears the presses of a permission row.
class PermissionControlDelegate {
public:
    virtual ~PermissionControlDelegate() = default;

    virtual void didPressPermissionButton(const QString& id) = 0;
};

// The permissions the program needs, in the order the window lists them:
// screen recording, input monitoring, the camera and the microphone. Main
// thread.
class PermissionsViewModel final : public QObject, public PermissionControlDelegate {
    Q_OBJECT

public:
    // Held weakly.
    template<class View>
    void setView(View* view) { m_view.set(view); }

    // Finds the camera recording would use, then gives the view its rows, a
    // turn of the main queue later at the earliest.
    void loadPermissions();
    const std::vector<std::unique_ptr<Permission>>& permissions() const { return m_permissions; }

    // Shows how the permission is changed, and its status read anew.
    void didPressPermissionButton(const QString& id) override;

private:
    void showPermissions(const std::optional<QString>& cameraID);

    WeakDelegate<PermissionsView> m_view;
    std::vector<std::unique_ptr<Permission>> m_permissions;
    LazyInjected<CaptureDevicesService> m_captureDevices{QStringLiteral("captureDevicesService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<DevicePermissionService> m_devicePermission{QStringLiteral("devicePermissionService")};
};

} // namespace orvel
