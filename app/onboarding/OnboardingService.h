#pragma once

#include "Screenshots/ScreenshotCLI.h"

namespace orvel {

// The first-start cards that introduce the application. Main thread only.
class OnboardingService {
public:
    virtual ~OnboardingService() = default;

    // Shows the permission card when screen recording is not permitted.
    virtual void checkScreenRecordingPermission() = 0;
    // Closes the first card, and the card shown now.
    virtual void closeInitialWindow() = 0;
    virtual void closeCurrentWindow() = 0;
    // Closes the card shown now and shows the capture-modes card.
    virtual void showCaptureModesStep(const Screenshots::Screenshot& screenshot) = 0;
};

// On X11 screen recording needs no permission, and the cards come with the
// onboarding itself; until then there is nothing to show or close.
class Onboarding final : public OnboardingService {
public:
    void checkScreenRecordingPermission() override {}
    void closeInitialWindow() override {}
    void closeCurrentWindow() override {}
    void showCaptureModesStep(const Screenshots::Screenshot&) override {}
};

} // namespace orvel
