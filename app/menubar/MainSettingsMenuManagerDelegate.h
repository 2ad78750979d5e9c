#pragma once

namespace orvel {

// The actions of the menu-bar window's settings menu that its owner performs.
// Main thread.
class MainSettingsMenuManagerDelegate {
public:
    virtual ~MainSettingsMenuManagerDelegate() = default;

    virtual void settingsPressed() = 0;
    virtual void capturePreviousSelectionPressed() = 0;
    virtual void captureWindowPressed() = 0;
    virtual void recordWindowPressed() = 0;
    virtual void socialImageEditorPressed() = 0;
    virtual void logoutPressed() = 0;
};

} // namespace orvel
