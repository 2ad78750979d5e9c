/*
 * Passes each mode, input, countdown and recording change on to both capture toolbars, so that
 * they show the same state. setWindowControllers() has to come first, because until then the
 * toolbar list is empty and updates reach nobody. Nearly all later calls, including the recording
 * and timer events, end in forEachToolbar(), which skips toolbars that no longer exist. Mode and
 * devices are read from the input settings service; nothing here writes to it.
 */
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"

#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/recording/SystemRecorders.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

void ScreenCaptureSceneToolbarsManager::setWindowControllers(SelectionHeaderWindowController* selectionHeader,
                                                             EmbeddedToolbarWindowController* embeddedToolbar,
                                                             ToolbarWindowController* toolbar)
{
    assertMainThread("ScreenCaptureSceneToolbarsManager::setWindowControllers");
    m_selectionHeaderWindowController = selectionHeader;
    m_embeddedToolbarWindowController = embeddedToolbar;
    m_toolbarWindowController = toolbar;
    // A missing window leaves a null entry instead of shortening the list, so the vertical toolbar
    // stays at index 0 and the bottom one at index 1. Giving new windows replaces both entries.
    m_toolbars = {
        embeddedToolbar ? embeddedToolbar->viewController() : nullptr,
        toolbar ? toolbar->viewController() : nullptr,
    };
}

std::vector<SelectionModeViewController*> ScreenCaptureSceneToolbarsManager::selectionModeControllers() const
{
    std::vector<SelectionModeViewController*> controllers;
    // Null entries are passed on to keep the positions, so callers have to check each pointer.
    for (const QPointer<AnyToolbarViewController>& toolbar : m_toolbars)
        controllers.push_back(toolbar.data());
    return controllers;
}

std::vector<RecordButtonViewController*> ScreenCaptureSceneToolbarsManager::recordButtonControllers() const
{
    std::vector<RecordButtonViewController*> controllers;
    for (const QPointer<AnyToolbarViewController>& toolbar : m_toolbars)
        controllers.push_back(toolbar.data());
    return controllers;
}

// Runs the action on each living toolbar. The toolbar converts to either of its interfaces, so an
// action may take a SelectionModeViewController or a RecordButtonViewController and sees only that
// side.
template<class Action>
void ScreenCaptureSceneToolbarsManager::forEachToolbar(Action action) const
{
    assertMainThread("ScreenCaptureSceneToolbarsManager");
    // A copy: an update may lead to new window controllers being given.
    const std::vector<QPointer<AnyToolbarViewController>> toolbars = m_toolbars;
    // The copied pointers are still weak: if the action on the first toolbar destroys the second,
    // its entry turns null and is skipped.
    for (const QPointer<AnyToolbarViewController>& toolbar : toolbars) {
        if (toolbar)
            action(*toolbar);
    }
}

void ScreenCaptureSceneToolbarsManager::updateSelectionModeControllers()
{
    // The settings are read once before the loop, so both toolbars get the same values even if an
    // update changes a setting.
    const CaptureModeType mode = m_inputSettings->captureModeType();
    const bool hasCamera = m_inputSettings->device(CaptureDeviceType::video).has_value();
    const bool hasMicrophone = m_inputSettings->device(CaptureDeviceType::audio).has_value();
    forEachToolbar([&](SelectionModeViewController& toolbar) {
        toolbar.update(mode);
        // Both inputs are enabled whether or not a device is there; a missing device only shows
        // the input as off.
        toolbar.updateInputEnabled(CaptureDeviceType::video, true);
        toolbar.updateInput(CaptureDeviceType::video, hasCamera);
        toolbar.updateInputEnabled(CaptureDeviceType::audio, true);
        toolbar.updateInput(CaptureDeviceType::audio, hasMicrophone);
    });
}

void ScreenCaptureSceneToolbarsManager::updateRecordButtonControllers()
{
    // Going through updateRecordButtons() means that a stored mode other than screenshot also
    // prepares the recorders.
    updateRecordButtons(m_inputSettings->captureModeType());
}

void ScreenCaptureSceneToolbarsManager::updateCaptureMode(CaptureModeType mode)
{
    // Changes only the mode display; the shutter's picture and the recorders are left to
    // updateRecordButtons().
    forEachToolbar([mode](SelectionModeViewController& toolbar) { toolbar.update(mode); });
}

void ScreenCaptureSceneToolbarsManager::updateRecordButtons(CaptureModeType mode)
{
    forEachToolbar([mode](RecordButtonViewController& toolbar) { toolbar.updateRecordButton(mode); });
    // A record button on screen: the recorders get ready for its press.
    if (mode != CaptureModeType::screenshot)
        prepareRecorders();
}

void ScreenCaptureSceneToolbarsManager::setInput(CaptureDeviceType type, bool isOn)
{
    // The stored device is not touched, so a later updateSelectionModeControllers() shows the
    // state from the settings again.
    forEachToolbar([type, isOn](SelectionModeViewController& toolbar) { toolbar.updateInput(type, isOn); });
}

void ScreenCaptureSceneToolbarsManager::setRecordButtonLoading(bool loading)
{
    forEachToolbar([loading](RecordButtonViewController& toolbar) { toolbar.setRecordButtonLoading(loading); });
}

void ScreenCaptureSceneToolbarsManager::updatePauseButton(bool isRecording)
{
    forEachToolbar([isRecording](RecordButtonViewController& toolbar) { toolbar.updatePauseButton(isRecording); });
}

void ScreenCaptureSceneToolbarsManager::timerBeforeRecordingWillStart(int seconds)
{
    forEachToolbar([seconds](RecordButtonViewController& toolbar) { toolbar.timerBeforeRecordingWillStart(seconds); });
}

void ScreenCaptureSceneToolbarsManager::timerBeforeRecordingDidTick(int secondsLeft)
{
    forEachToolbar([secondsLeft](RecordButtonViewController& toolbar) { toolbar.timerBeforeRecordingDidTick(secondsLeft); });
}

void ScreenCaptureSceneToolbarsManager::timerBeforeRecordingDidFinish(TimerBeforeRecordingResult result)
{
    forEachToolbar([result](RecordButtonViewController& toolbar) { toolbar.timerBeforeRecordingDidFinish(result); });
}

void ScreenCaptureSceneToolbarsManager::screencastWillStart(const QRectF&)
{
    // The loading state set here is taken back by setRecordButtonLoading(false) when the start
    // fails or the recording finishes or stops. A successful start goes to recordingDidStart()
    // instead.
    setRecordButtonLoading(true);
}

void ScreenCaptureSceneToolbarsManager::screencastDidFailToStart(const ErrorValue&)
{
    setRecordButtonLoading(false);
}

void ScreenCaptureSceneToolbarsManager::screencastDidStart()
{
    forEachToolbar([](RecordButtonViewController& toolbar) { toolbar.recordingDidStart(); });
}

void ScreenCaptureSceneToolbarsManager::screencastDidFinish(const QUrl&, bool)
{
    // Finishing and stopping both clear the loading state, so neither depends on the other having
    // been reported.
    setRecordButtonLoading(false);
}

void ScreenCaptureSceneToolbarsManager::screencastDidPause()
{
    // A paused recording counts as not recording for the pause button; screencastDidResume() turns
    // it back.
    updatePauseButton(false);
}

void ScreenCaptureSceneToolbarsManager::screencastDidResume()
{
    updatePauseButton(true);
}

void ScreenCaptureSceneToolbarsManager::screencastDidStop(const std::optional<ErrorValue>&)
{
    setRecordButtonLoading(false);
}

} // namespace orvel
