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
    // Whether a stored device is attached is what the latest listing of the
    // devices says, and a scene opened right after the start comes before the
    // first listing has ended (or a sound server slow to answer holds it):
    // each stored device shows again once its kind is listed anew, the
    // camera's picture too, as a recording started then records it.
    void showStoredDevicesOnceListed();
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
    // The stored device of the kind as the latest listing finds it, unless
    // the scene shows it so already.
    void showStoredDevice(CaptureDeviceType type, bool shown);
    // Both toolbars mark the current annotation tool.
    void showAnnotationModeInToolbars();

    ScreenCaptureScene& m_scene;
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<DevicePermissionService> m_devicePermissionsService{QStringLiteral("devicePermissionService")};
    LazyInjected<CaptureDevicesService> m_captureDevicesService{QStringLiteral("captureDevicesService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel
