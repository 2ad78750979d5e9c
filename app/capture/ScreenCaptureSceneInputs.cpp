/*
 * Carries out the scene's input choices: capture mode, camera and microphone, annotation tool and
 * colour, and whether its windows float. A device or mode choice is written to m_inputSettings
 * first and then shown through m_toolbarsManager, while annotation changes go straight to
 * whichever toolbars exist. Device choices meet in selectInputDevice, which checks permission;
 * handleDevicePermission takes the answer, and a refusal comes back to selectInputDevice with no
 * device. Windows and the webcam scene may be absent, so they are checked before use.
 */
#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/CaptureSettingsAction.h"
#include "app/capture/DeviceAccessDeniedAlert.h"
#include "app/capture/toolbars/BottomToolbarViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/recording/CaptureDevicesService.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// "Video input device is not found", "Audio input device is not found".
QString deviceNotFoundMessage(CaptureDeviceType type)
{
    // Every type other than video is worded as audio.
    const QString name = type == CaptureDeviceType::video ? QStringLiteral("video") : QStringLiteral("audio");
    return name.left(1).toUpper() + name.mid(1) + QStringLiteral(" input device is not found");
}

// Borrowed pointer, null while the window does not exist; forEachToolbar skips such nulls.
BottomToolbarViewController* bottomToolbar(const std::unique_ptr<ToolbarWindowController>& window)
{
    return window ? window->viewController() : nullptr;
}

EmbeddedToolbarViewController* embeddedToolbar(const std::unique_ptr<EmbeddedToolbarWindowController>& window)
{
    return window ? window->viewController() : nullptr;
}

// The action on each toolbar that exists, in the order given.
template<class Action>
void forEachToolbar(std::initializer_list<AnyToolbarViewController*> toolbars, Action action)
{
    // Callers pass the lookups' results unchecked, so a missing toolbar must be passed over here.
    for (AnyToolbarViewController* toolbar : toolbars) {
        if (toolbar)
            action(*toolbar);
    }
}

} // namespace

void ScreenCaptureScene::selectCaptureMode(CaptureModeType mode)
{
    assertMainThread("ScreenCaptureScene::selectCaptureMode");
    // Choosing the current mode again must not show the webcam a second time or drop the initial
    // image.
    if (mode == m_inputSettings->captureModeType())
        return;
    m_inputSettings->setCaptureMode(mode);
    // Anything but a screenshot counts as recording video.
    const bool recordsVideo = mode != CaptureModeType::screenshot;
    if (recordsVideo) {
        // The live screen shows through the selection once the initial image is gone. Going back
        // to screenshot mode does not restore it here.
        if (m_selectionController)
            m_selectionController->removeInitialImage(true);
        if (const std::optional<CaptureDevice> camera = m_inputSettings->videoInputDevice(); camera && m_webcamScene)
            m_webcamScene->showWebcam(*camera);
    } else if (m_webcamScene) {
        // The camera stays selected in the settings, so the next switch to a video mode shows it
        // again.
        m_webcamScene->hideWebcam();
    }
    // Text recognition is offered in screenshot mode only.
    if (m_ocrToolbarWindowController)
        m_ocrToolbarWindowController->setOCRButtonVisible(!recordsVideo);
    m_toolbarsManager->updateCaptureMode(mode);
    m_toolbarsManager->updateRecordButtons(mode);
}

void ScreenCaptureScene::toggleInputDevice(CaptureDeviceType type)
{
    assertMainThread("ScreenCaptureScene::toggleInputDevice");
    // A selected device means the toggle switches it off; otherwise the default device of that
    // type is looked up and selected.
    if (m_inputSettings->device(type))
        return selectInputDevice(std::nullopt, type);
    // The answer comes through a callback that may outlive the scene, hence the guarded pointer.
    m_captureDevicesService->defaultDevice(type, [scene = QPointer(this), type](const std::optional<CaptureDevice>& device) {
        if (!scene)
            return;
        // Without a default device this passes none on, which changes nothing if none was
        // selected, and the user is then told why the toggle had no effect.
        scene->selectInputDevice(device, type);
        if (!device)
            scene->m_alertsPresenter->showError(deviceNotFoundMessage(type));
    });
}

void ScreenCaptureScene::selectInputDevice(const std::optional<CaptureDevice>& device, CaptureDeviceType type)
{
    assertMainThread("ScreenCaptureScene::selectInputDevice");
    // Stops repeated choices early, for example when the webcam view reports its closing after the
    // camera was already deselected.
    if (m_inputSettings->device(type) == device)
        return;
    // Stored before the permission check, because handleDevicePermission reads the camera back
    // from the settings. No device clears the stored ID.
    m_inputSettings->setDeviceID(device ? std::optional(device->uniqueID) : std::nullopt, type);
    const bool granted = checkDevicePermission(device, type == CaptureDeviceType::video);
    // The toolbar shows the input as on only when there is a device and its use is granted; a
    // selected device without permission shows as off.
    m_toolbarsManager->setInput(type, device.has_value() && granted);
}

void ScreenCaptureScene::performCaptureSettingsAction(const CaptureSettingsAction& action)
{
    assertMainThread("ScreenCaptureScene::performCaptureSettingsAction");
    // as() gives null for every kind but the one the action holds, so at most one branch runs.
    // Inputs take the way through selectInputDevice to get its permission check and toolbar
    // update.
    if (const auto* quality = action.as<CaptureSettingsAction::SelectScreenshotQuality>())
        m_inputSettings->setScreenshotQuality(quality->size);
    else if (const auto* input = action.as<CaptureSettingsAction::SelectInput>())
        selectInputDevice(input->device, input->type);
    else if (const auto* format = action.as<CaptureSettingsAction::SelectVideoFormat>())
        m_inputSettings->setVideoFormat(format->format);
    else if (const auto* videoQuality = action.as<CaptureSettingsAction::SelectVideoQuality>())
        m_inputSettings->setVideoQuality(videoQuality->quality);
}

// The windows stay lowered until something calls setFloating(true), as handleDevicePermission does
// once no alert is up.
void ScreenCaptureScene::lowerWindowLevels()
{
    setFloating(false);
}

void ScreenCaptureScene::handleDevicePermission(CaptureDeviceType type, bool granted)
{
    assertMainThread("ScreenCaptureScene::handleDevicePermission");
    // An answer that arrives while an alert is up leaves the windows under it.
    if (m_deviceAlertsShown == 0)
        setFloating(true);
    if (granted) {
        if (type == CaptureDeviceType::video) {
            // The camera is read afresh because the selection may have changed while the question
            // was open; with none selected, nothing is shown.
            if (const std::optional<CaptureDevice> camera = m_inputSettings->videoInputDevice(); camera && m_webcamScene)
                m_webcamScene->showWebcam(*camera);
        }
        return;
    }
    // Our windows stay on top of everything else; the alert must not end up under them.
    const QPointer scene(this);
    // Counts alerts, since a second answer can arrive while the first alert runs. With camera and
    // microphone both refused the count goes 1, 2, 1, 0, and the windows rise again only at 0.
    ++m_deviceAlertsShown;
    setFloating(false);
    DeviceAccessDeniedAlert::forDevice(type).run();
    // The scene can be destroyed while the alert is up; no member may be touched before this
    // check.
    if (!scene)
        return;
    if (--m_deviceAlertsShown == 0)
        setFloating(true);
    // Deselects the refused device, so that the settings and the toolbar both show the input as
    // off.
    selectInputDevice(std::nullopt, type);
    if (type == CaptureDeviceType::video && m_webcamScene)
        m_webcamScene->hideWebcam();
}

void ScreenCaptureScene::webcamViewDidClose()
{
    selectInputDevice(std::nullopt, CaptureDeviceType::video);
}

void ScreenCaptureScene::annotationColorsDidChange(const std::vector<AnnotationColor>& colors)
{
    forEachToolbar({embeddedToolbar(m_embeddedToolbarWindowController), bottomToolbar(m_toolbarWindowController)},
                   [&](AnyToolbarViewController& toolbar) { toolbar.setAnnotationColors(colors); });
}

void ScreenCaptureScene::selectedAnnotationColorDidChange(const AnnotationColor& color)
{
    forEachToolbar({bottomToolbar(m_toolbarWindowController), embeddedToolbar(m_embeddedToolbarWindowController)},
                   [&](AnyToolbarViewController& toolbar) { toolbar.selectColor(color); });
}

void ScreenCaptureScene::selectAnnotationMode(AnnotationMode mode)
{
    // The mode is set first because showAnnotationModeInToolbars reads it back through
    // annotationMode().
    setAnnotationMode(mode);
    setAnnotationModeEnabled(true);
    showAnnotationModeInToolbars();
}

void ScreenCaptureScene::toggleAnnotationMode()
{
    setAnnotationModeEnabled(!m_isAnnotationModeEnabled);
    // Switching off clears the highlighted buttons in both toolbars; switching on leaves their
    // tints to others.
    if (!m_isAnnotationModeEnabled)
        forEachToolbar({embeddedToolbar(m_embeddedToolbarWindowController), bottomToolbar(m_toolbarWindowController)},
                       [](AnyToolbarViewController& toolbar) { toolbar.annotationsView().resetButtonTints(); });
}

// While text is typed the bottom toolbar's hot keys are off, so that typed characters are not
// taken as shortcuts. textEditingDidEnd must follow to register them again.
void ScreenCaptureScene::textEditingDidBegin()
{
    m_isEditingText = true;
    if (BottomToolbarViewController* toolbar = bottomToolbar(m_toolbarWindowController))
        toolbar->unregisterHotKeys();
}

void ScreenCaptureScene::textEditingDidEnd()
{
    m_isEditingText = false;
    if (BottomToolbarViewController* toolbar = bottomToolbar(m_toolbarWindowController))
        toolbar->registerHotKeys();
}

// Unlike selectAnnotationMode, this does not pass the mode on to the toolbars itself.
void ScreenCaptureScene::annotationMenuDidSelectTool(AnnotationMode mode)
{
    setAnnotationMode(mode);
    setAnnotationModeEnabled(true);
}

void ScreenCaptureScene::annotationMenuDidSelectColor(int index)
{
    // Picking a colour implies wanting to draw, so it switches annotating on, but does not enable
    // it again when it is on already.
    if (!m_isAnnotationModeEnabled)
        setAnnotationModeEnabled(true);
    showAnnotationModeInToolbars();
    if (m_annotationWindowController)
        m_annotationWindowController->contentViewController()->selectColor(index);
}

// The flag is stored before applyWindowLevels runs, which takes no argument.
void ScreenCaptureScene::setFloating(bool floating)
{
    m_isFloating = floating;
    applyWindowLevels();
}

void ScreenCaptureScene::showAnnotationModeInToolbars()
{
    const AnnotationMode mode = annotationMode();
    forEachToolbar({embeddedToolbar(m_embeddedToolbarWindowController), bottomToolbar(m_toolbarWindowController)},
                   [mode](AnyToolbarViewController& toolbar) { toolbar.selectAnnotationMode(mode); });
}

} // namespace orvel
