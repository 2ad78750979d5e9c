#pragma once

namespace orvel {

// Carries out the application-level commands of the gear menu. Main thread.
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
