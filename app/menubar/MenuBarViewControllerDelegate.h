#pragma once

namespace orvel {

// What the menu-bar window asks of its owner, the launch service. Main thread.
class MenuBarViewControllerDelegate {
public:
    virtual ~MenuBarViewControllerDelegate() = default;

    virtual void closePopover() = 0;
    // Closes the popover and starts selecting a screen area in the capture
    // mode stored in the input settings.
    virtual void selectScreenAreaFromMenu() = 0;
    virtual void showPopover() = 0;
    // Whether the capture scene holds a recording, running or paused: no new
    // capture starts from the window meanwhile.
    virtual bool isRecordingScreencast() const = 0;
};

} // namespace orvel
