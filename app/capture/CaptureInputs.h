#pragma once

#include "app/annotationtools/AnnotationColor.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/capture/toolbars/EmbeddedToolbarViewControllerDelegate.h"
#include "app/capture/toolbars/ToolbarDelegate.h"
#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/core/system/SceneErrorHandlers.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/recording/WebcamScene.h"

#include "Platform/container/ServiceContainer.h"

#include <QObject>

#include <optional>
#include <vector>

namespace orvel {

class AlertsPresenterService;
class CaptureDevicesService;
class InputSettingsService;
class ScreenCaptureScene;

// What the user chooses while a selection is shown: the capture mode, the
// camera and the microphone with their permissions, the capture settings,
// and the annotation tools and colours, kept the same in both toolbars and
// the annotation layer. Every choice of mode or device is stored in the
// input settings, so the next capture starts with it. Main thread.
class CaptureInputs final : public QObject,
                            public ToolbarDelegate,
                            public EmbeddedToolbarViewControllerDelegate,
                            public AnnotationViewControllerDelegate,
                            public AnnotationMenuDelegate,
                            public DevicePermissionServiceDelegate,
                            public WebcamSceneDelegate,
                            public WebcamSceneErrorsPresenter {
    Q_OBJECT

public:
    explicit CaptureInputs(ScreenCaptureScene& scene);

    // Answers the permission requests from now on.
    void listenToDevicePermissions();

    // ToolbarDelegate
    void selectCaptureMode(CaptureModeType mode) override;
    void toggleInputDevice(CaptureDeviceType type) override;
    // ScreenCaptureSettingsMenuDelegate
    void performCaptureSettingsAction(const CaptureSettingsAction& action) override;

    void selectInputDevice(const std::optional<CaptureDevice>& device, CaptureDeviceType type);
    // With a device, whether its access is not denied; without one (video)
    // the camera overlay hides and the answer is true.
    bool checkDevicePermission(const std::optional<CaptureDevice>& device, bool isVideo);

    // DevicePermissionServiceDelegate
    void devicePermissionRequestDidStart() override { lowerWindowLevels(); }
    void devicePermissionDidResolve(CaptureDeviceType type, bool granted) override
    {
        handleDevicePermission(type, granted);
    }
    void lowerWindowLevels();
    void handleDevicePermission(CaptureDeviceType type, bool granted);

    // WebcamSceneDelegate
    void webcamViewDidClose() override;
    // WebcamSceneErrorsPresenter
    void showError(const ErrorValue& error) override;

    // AnnotationViewControllerDelegate
    void annotationColorsDidChange(const std::vector<AnnotationColor>& colors) override;
    void selectedAnnotationColorDidChange(const AnnotationColor& color) override;
    void selectAnnotationMode(AnnotationMode mode) override;
    void toggleAnnotationMode() override;
    void textEditingDidBegin() override;
    void textEditingDidEnd() override;

    // AnnotationMenuDelegate
    void annotationMenuDidSelectTool(AnnotationMode mode) override;
    void annotationMenuDidSelectColor(int index) override;

private:
    // Both toolbars mark the current annotation tool.
    void showAnnotationModeInToolbars();

    ScreenCaptureScene& m_scene;
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<DevicePermissionService> m_devicePermissionsService{QStringLiteral("devicePermissionService")};
    LazyInjected<CaptureDevicesService> m_captureDevicesService{QStringLiteral("captureDevicesService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel
