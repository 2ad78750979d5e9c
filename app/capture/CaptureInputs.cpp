/*
 * Carries choices made in a capture to the settings, the toolbars, the webcam scene and the
 * annotation layer, so that they agree. A choice of mode or device is stored first and then shown.
 * Device lookups and listings answer later, so their callbacks hold a QPointer to this object and
 * compare the stored device ID with the one at the time of asking, giving way to a newer choice.
 * Windows and toolbars may be absent and are checked before use. Alerts run below the capture's
 * windows, and this object may be gone when a permission alert returns.
 */
#include "app/capture/CaptureInputs.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/CaptureSettingsAction.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/SelectionWindowController.h"
#include "app/capture/toolbars/BottomToolbarViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/onboarding/DeviceAccessDeniedAlert.h"
#include "app/recording/CaptureDevicesService.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// "Video input device is not found", "Audio input device is not found".
QString deviceNotFoundMessage(CaptureDeviceType type)
{
    const QString name = type == CaptureDeviceType::video ? QStringLiteral("video") : QStringLiteral("audio");
    return name.left(1).toUpper() + name.mid(1) + QStringLiteral(" input device is not found");
}

// Null while the toolbar has no window; forEachToolbar skips such entries.
AnyToolbarViewController* bottomToolbar(const CaptureWindows& windows)
{
    ToolbarWindowController* window = windows.toolbarWindowController();
    return window ? window->viewController() : nullptr;
}

AnyToolbarViewController* embeddedToolbar(const CaptureWindows& windows)
{
    EmbeddedToolbarWindowController* window = windows.embeddedToolbarWindowController();
    return window ? window->viewController() : nullptr;
}

// The action on each toolbar that exists, in the order given.
template<class Action>
void forEachToolbar(std::initializer_list<AnyToolbarViewController*> toolbars, Action action)
{
    for (AnyToolbarViewController* toolbar : toolbars) {
        if (toolbar)
            action(*toolbar);
    }
}

} // namespace

CaptureInputs::CaptureInputs(ScreenCaptureScene& scene) : m_scene(scene) {}

// Permission answers come back to this object, through handleDevicePermission.
void CaptureInputs::listenToDevicePermissions()
{
    m_devicePermissionsService->setDelegate(this);
}

// Choosing the current mode again changes nothing. Otherwise the setting is stored before the
// windows and toolbars are brought in line with it.
void CaptureInputs::selectCaptureMode(CaptureModeType mode)
{
    assertMainThread("CaptureInputs::selectCaptureMode");
    if (mode == m_inputSettings->captureModeType())
        return;
    m_inputSettings->setCaptureMode(mode);
    CaptureWindows& windows = m_scene.windows();
    const bool recordsVideo = mode != CaptureModeType::screenshot;
    if (recordsVideo) {
        if (windows.selectionController())
            windows.selectionController()->removeInitialImage(true);
        // The camera shows if one is chosen and the webcam scene exists. Going back to screenshots
        // hides its picture but keeps the choice, so the next recording mode shows it again.
        if (const std::optional<CaptureDevice> camera = m_inputSettings->videoInputDevice(); camera && windows.webcamScene())
            windows.webcamScene()->showWebcam(*camera);
    } else if (windows.webcamScene()) {
        windows.webcamScene()->hideWebcam();
    }
    if (windows.ocrToolbarWindowController())
        windows.ocrToolbarWindowController()->setOCRButtonVisible(!recordsVideo);
    m_scene.toolbarsManager().updateCaptureMode(mode);
    m_scene.toolbarsManager().updateRecordButtons(mode);
}

// With a device in use this turns it off. Otherwise the default device is asked for, and the
// answer arrives through the callback.
void CaptureInputs::toggleInputDevice(CaptureDeviceType type)
{
    assertMainThread("CaptureInputs::toggleInputDevice");
    if (m_inputSettings->device(type))
        return selectInputDevice(std::nullopt, type);
    // The microphone is on at once, as the sound server's default source: a
    // recording started before the server names it records it by that name,
    // as the toolbar shows.
    if (type == CaptureDeviceType::audio)
        selectInputDevice(CaptureDevice::soundServerDefaultMicrophone(), type);
    // The ID in asked is read after the microphone was set above, so for audio it is that
    // default's ID and for video the one stored before the question. A different ID when the
    // answer comes means that another choice was made meanwhile.
    m_captureDevicesService->defaultDevice(type, [inputs = QPointer(this), type, asked = m_inputSettings->deviceID(type)](
                                                     const std::optional<CaptureDevice>& device) {
        // A choice made while the answer was on its way stands.
        if (!inputs || inputs->m_inputSettings->deviceID(type) != asked)
            return;
        // No device in the answer turns the input off again, which takes back the microphone set
        // in advance, and the error is shown as well.
        inputs->selectInputDevice(device, type);
        if (!device)
            inputs->m_scene.windows().runBelowAlert(
                [&] { inputs->m_alertsPresenter->showError(deviceNotFoundMessage(type)); });
    });
}

// Stores the choice, then lights the toolbar's button if there is a device and access to it is
// granted. A camera without access stays stored while its button is off. Passing no device clears
// the ID, hides the webcam for video and turns the button off.
void CaptureInputs::selectInputDevice(const std::optional<CaptureDevice>& device, CaptureDeviceType type)
{
    assertMainThread("CaptureInputs::selectInputDevice");
    if (m_inputSettings->device(type) == device)
        return;
    m_inputSettings->setDeviceID(device ? std::optional(device->uniqueID) : std::nullopt, type);
    const bool granted = checkDevicePermission(device, type == CaptureDeviceType::video);
    m_scene.toolbarsManager().setInput(type, device.has_value() && granted);
}

// An ID can be stored while the service cannot yet name its device. What the toolbar could show
// now is remembered in shown, and compared again once the devices are listed.
void CaptureInputs::showStoredDevicesOnceListed()
{
    for (const CaptureDeviceType type : {CaptureDeviceType::video, CaptureDeviceType::audio}) {
        const std::optional<QString> stored = m_inputSettings->deviceID(type);
        if (!stored)
            continue;
        const bool shown = m_inputSettings->device(type).has_value();
        const std::function<void()> showAgain
            = m_scene.windows().forThisScene([inputs = QPointer(this), type, stored, shown] {
                  // A choice made while the listing was on its way stands.
                  if (inputs && inputs->m_inputSettings->deviceID(type) == stored)
                      inputs->showStoredDevice(type, shown);
              });
        // The list itself is not used: its arrival is the signal to ask the settings for the
        // device again.
        m_captureDevicesService->devices(type, [showAgain](const std::vector<CaptureDevice>&) { showAgain(); });
    }
}

// Acts if the device has appeared or vanished since shown was noted. From false to a known device
// the button goes on and access is checked; from true to none it goes off, and in a recording mode
// the webcam is hidden too.
void CaptureInputs::showStoredDevice(CaptureDeviceType type, bool shown)
{
    const std::optional<CaptureDevice> device = m_inputSettings->device(type);
    if (device.has_value() == shown)
        return;
    m_scene.toolbarsManager().setInput(type, device.has_value());
    // The camera's picture shows in the recording modes only.
    if (type == CaptureDeviceType::audio || m_inputSettings->captureModeType() != CaptureModeType::screenshot)
        checkDevicePermission(device, type == CaptureDeviceType::video);
}

// Without a device there is nothing to refuse, so the result is true. It therefore does not mean
// that an input is on, and selectInputDevice combines it with has_value().
bool CaptureInputs::checkDevicePermission(const std::optional<CaptureDevice>& device, bool isVideo)
{
    if (device)
        return m_devicePermissionsService->checkAccess(isVideo ? CaptureDeviceType::video : CaptureDeviceType::audio);
    if (isVideo && m_scene.windows().webcamScene())
        m_scene.windows().webcamScene()->hideWebcam();
    return true;
}

// The first matching kind of action is carried out, and one that matches none is ignored. An input
// goes through selectInputDevice so that the toolbar and the permission follow; the others are
// plain settings.
void CaptureInputs::performCaptureSettingsAction(const CaptureSettingsAction& action)
{
    assertMainThread("CaptureInputs::performCaptureSettingsAction");
    if (const auto* quality = action.as<CaptureSettingsAction::SelectScreenshotQuality>())
        m_inputSettings->setScreenshotQuality(quality->size);
    else if (const auto* input = action.as<CaptureSettingsAction::SelectInput>())
        selectInputDevice(input->device, input->type);
    else if (const auto* format = action.as<CaptureSettingsAction::SelectVideoFormat>())
        m_inputSettings->setVideoFormat(format->format);
    else if (const auto* videoQuality = action.as<CaptureSettingsAction::SelectVideoQuality>())
        m_inputSettings->setVideoQuality(videoQuality->quality);
}

// The counterpart of handleDevicePermission, which makes the windows float again.
void CaptureInputs::lowerWindowLevels()
{
    m_scene.windows().setFloating(false);
}

// The windows float again whatever the answer. If access is granted the chosen camera is shown; if
// it is denied the user is told and the device is deselected.
void CaptureInputs::handleDevicePermission(CaptureDeviceType type, bool granted)
{
    assertMainThread("CaptureInputs::handleDevicePermission");
    CaptureWindows& windows = m_scene.windows();
    windows.setFloating(true);
    if (granted) {
        if (type == CaptureDeviceType::video) {
            // The camera is read from the settings now, as the choice may have changed since
            // access was asked for.
            if (const std::optional<CaptureDevice> camera = m_inputSettings->videoInputDevice(); camera && windows.webcamScene())
                windows.webcamScene()->showWebcam(*camera);
        }
        return;
    }
    // This object can be destroyed while the alert is open, so nothing of it, nor the windows
    // reached through its scene, is touched before the check.
    const QPointer inputs(this);
    windows.runBelowAlert([type] { DeviceAccessDeniedAlert::forDevice(type).open(); });
    if (!inputs)
        return;
    selectInputDevice(std::nullopt, type);
    // selectInputDevice returns early when no device is in use, so the webcam is hidden here too.
    if (type == CaptureDeviceType::video && windows.webcamScene())
        windows.webcamScene()->hideWebcam();
}

// Closing the camera's picture counts as turning the camera off: the stored choice goes and the
// toolbar's button with it.
void CaptureInputs::webcamViewDidClose()
{
    selectInputDevice(std::nullopt, CaptureDeviceType::video);
}

void CaptureInputs::showError(const ErrorValue& error)
{
    // The webcam scene has taken its overlay away already. A recording goes
    // on without it: the camera's picture is part of the recorded screen, so
    // its movie loses nothing that it had, and the camera's failure is told
    // in its own words.
    m_scene.windows().runBelowAlert([&] { m_alertsPresenter->showError(error); });
}

void CaptureInputs::annotationColorsDidChange(const std::vector<AnnotationColor>& colors)
{
    const CaptureWindows& windows = m_scene.windows();
    forEachToolbar({embeddedToolbar(windows), bottomToolbar(windows)},
                   [&](AnyToolbarViewController& toolbar) { toolbar.setAnnotationColors(colors); });
}

void CaptureInputs::selectedAnnotationColorDidChange(const AnnotationColor& color)
{
    const CaptureWindows& windows = m_scene.windows();
    forEachToolbar({bottomToolbar(windows), embeddedToolbar(windows)},
                   [&](AnyToolbarViewController& toolbar) { toolbar.selectColor(color); });
}

// The scene gets the mode first, since showAnnotationModeInToolbars reads it back from there.
void CaptureInputs::selectAnnotationMode(AnnotationMode mode)
{
    m_scene.setAnnotationMode(mode);
    m_scene.setAnnotationModeEnabled(true);
    showAnnotationModeInToolbars();
}

// Switching off also clears the tool buttons' tints; switching on leaves the toolbars as they are.
void CaptureInputs::toggleAnnotationMode()
{
    m_scene.setAnnotationModeEnabled(!m_scene.isAnnotationModeEnabled());
    if (!m_scene.isAnnotationModeEnabled()) {
        const CaptureWindows& windows = m_scene.windows();
        forEachToolbar({embeddedToolbar(windows), bottomToolbar(windows)},
                       [](AnyToolbarViewController& toolbar) { toolbar.annotationsView().resetButtonTints(); });
    }
}

// The bottom toolbar's hot keys are released while text is typed, so that the keys reach the text
// and do not trigger tools. textEditingDidEnd must follow to register them again.
void CaptureInputs::textEditingDidBegin()
{
    m_scene.setEditingText(true);
    if (ToolbarWindowController* toolbar = m_scene.windows().toolbarWindowController())
        toolbar->viewController()->unregisterHotKeys();
}

void CaptureInputs::textEditingDidEnd()
{
    m_scene.setEditingText(false);
    if (ToolbarWindowController* toolbar = m_scene.windows().toolbarWindowController())
        toolbar->viewController()->registerHotKeys();
}

// Sets the scene as selectAnnotationMode does, without touching the toolbars.
void CaptureInputs::annotationMenuDidSelectTool(AnnotationMode mode)
{
    m_scene.setAnnotationMode(mode);
    m_scene.setAnnotationModeEnabled(true);
}

// Picking a colour also starts annotating, with the mode the scene already has, and marks that
// mode in the toolbars. Without an annotation window the colour itself goes nowhere.
void CaptureInputs::annotationMenuDidSelectColor(int index)
{
    if (!m_scene.isAnnotationModeEnabled())
        m_scene.setAnnotationModeEnabled(true);
    showAnnotationModeInToolbars();
    if (AnnotationWindowController* annotationWindow = m_scene.windows().annotationWindowController())
        annotationWindow->contentViewController()->selectColor(index);
}

// Takes the mode from the scene, so a caller must set it there before.
void CaptureInputs::showAnnotationModeInToolbars()
{
    const AnnotationMode mode = m_scene.annotationMode();
    const CaptureWindows& windows = m_scene.windows();
    forEachToolbar({embeddedToolbar(windows), bottomToolbar(windows)},
                   [mode](AnyToolbarViewController& toolbar) { toolbar.selectAnnotationMode(mode); });
}

} // namespace orvel
