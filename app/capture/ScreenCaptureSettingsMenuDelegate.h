#pragma once

#include "app/capture/CaptureSettingsAction.h"

namespace orvel {

// Applies what was chosen in a capture settings menu. Main thread.
class ScreenCaptureSettingsMenuDelegate {
public:
    virtual ~ScreenCaptureSettingsMenuDelegate() = default;

    virtual void performCaptureSettingsAction(const CaptureSettingsAction& action) = 0;
};

} // namespace orvel
