/*
 * Collects the permissions to list and turns them into row items for the view. Loading runs
 * through callbacks: it lists the cameras, settles on one, then showPermissions rebuilds the list
 * and sends the view a snapshot of each entry. A button press comes back with an identifier, which
 * is looked up in that same list to refresh one row and show its advice. The permission objects
 * stay here; the view gets copies of their values.
 */
#include "app/onboarding/PermissionsViewModel.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QPointer>
#include <QTextStream>
#include <QUuid>

#include <algorithm>

namespace orvel {

namespace {

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

PermissionItemViewModel PermissionItemViewModel::makeItem(const Permission& permission)
{
    // Read once: reading it asks the system.
    const DeviceAuthorizationStatus status = permission.status();
    // Text and colour come from the same reading, so they cannot disagree.
    return {permission.id(), permission.title(), Permission::statusDescription(status), Permission::statusColor(status),
            permission.buttonTitle()};
}

void PermissionsViewModel::loadPermissions()
{
    assertMainThread("PermissionsViewModel::loadPermissions");
    // The camera recording would use: the chosen one while it is attached,
    // else the one turning the camera on would choose.
    m_captureDevices->devices(CaptureDeviceType::video, [model = QPointer(this),
                                                         chosen = m_inputSettings->deviceID(CaptureDeviceType::video)](
                                                            const std::vector<CaptureDevice>& cameras) {
        // The answer can come after this object is deleted; the QPointer is then null and the
        // result is dropped.
        if (!model)
            return;
        // With no camera attached the camera row is still listed, without a device identifier.
        if (cameras.empty())
            return model->showPermissions(std::nullopt);
        if (std::ranges::any_of(cameras, [&](const CaptureDevice& camera) { return camera.uniqueID == chosen; }))
            return model->showPermissions(chosen);
        // The chosen camera is not among the attached ones. The default comes in a second
        // callback, which checks the pointer again because the model may have gone meanwhile.
        model->m_captureDevices->defaultDevice(CaptureDeviceType::video, [model](const std::optional<CaptureDevice>& camera) {
            if (model)
                model->showPermissions(camera ? std::optional(camera->uniqueID) : std::nullopt);
        });
    });
}

void PermissionsViewModel::showPermissions(const std::optional<QString>& cameraID)
{
    // Each load makes new identifiers, so rows built from an earlier list no longer match until
    // reload replaces them.
    m_permissions.clear();
    m_permissions.push_back(std::make_unique<DisplayServerPermission>(
        newID(), Strings::text(QStringLiteral("permissions_screen_recording")),
        Strings::text(QStringLiteral("permissions_screen_recording_allowance"))));
    m_permissions.push_back(std::make_unique<DisplayServerPermission>(
        newID(), Strings::text(QStringLiteral("permissions_input")),
        Strings::text(QStringLiteral("permissions_input_allowance"))));
    m_permissions.push_back(
        std::make_unique<CaptureDevicePermission>(newID(), CaptureDeviceType::video, cameraID, m_devicePermission.get()));
    m_permissions.push_back(
        std::make_unique<CaptureDevicePermission>(newID(), CaptureDeviceType::audio, std::nullopt, m_devicePermission.get()));
    PermissionsView* view = m_view.get();
    // The list is kept even without a view, and permissions() still returns it.
    if (!view)
        return;
    QList<PermissionItemViewModel> items;
    for (const std::unique_ptr<Permission>& permission : m_permissions)
        items.append(PermissionItemViewModel::makeItem(*permission));
    view->reload(items);
}

void PermissionsViewModel::didPressPermissionButton(const QString& id)
{
    const auto permission = std::ranges::find_if(m_permissions, [&](const auto& candidate) { return candidate->id() == id; });
    if (permission == m_permissions.end()) {
        QTextStream(stdout) << "Can't handle permission action for " << id << ". Not found\n";
        return;
    }
    if (PermissionsView* view = m_view.get()) {
        // Only the pressed item is passed, so the other rows keep what they showed. For a capture
        // device the advice below reads the status once more.
        view->refresh({PermissionItemViewModel::makeItem(**permission)});
        view->showAdvice((*permission)->advice());
    }
}

} // namespace orvel
