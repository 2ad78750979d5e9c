#pragma once

#include "app/core/settings/CaptureInputTypes.h"

namespace orvel {

class CaptureDevicesService;
class InputSelectionView;
class InputSettingsService;
class ModeSelectionView;
class ToolbarDelegate;

// The mode and input side of a capture toolbar as the toolbars manager keeps
// it in step with the settings. Main thread.
class SelectionModeViewController {
public:
    virtual ~SelectionModeViewController() = default;

    virtual InputSelectionView& inputSelectionView() = 0;
    virtual ModeSelectionView& modeSelectionView() = 0;
    virtual InputSettingsService& inputSettings() = 0;
    virtual CaptureDevicesService& captureDevicesService() = 0;
    virtual ToolbarDelegate* modesDelegate() const = 0;

    // Marks the mode and shows the inputs it records: none for screenshots,
    // the camera only for GIFs, both for screencasts.
    virtual void update(CaptureModeType mode) = 0;
    virtual void updateInput(CaptureDeviceType type, bool isOn) = 0;
    virtual void updateInputEnabled(CaptureDeviceType type, bool isEnabled) = 0;
    // Lists the devices of the kind and pops up the menu to choose one; the
    // choice goes to the modes delegate.
    virtual void showDevicesMenu(CaptureDeviceType type) = 0;
};

} // namespace orvel
