#pragma once

#include "Screenshots/Screenshot.h"

#include <functional>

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
    // Starts the cards that follow a capture: the capture-modes card beside
    // the captured area (in global coordinates), then the format card, then
    // the finish card.
    virtual void showCaptureModesStep(const Screenshots::Screenshot& screenshot) = 0;
    // The card asking for the camera (used for screen recording elsewhere) or
    // the microphone, centred on the main screen, with the text for a first
    // question or for one already asked; its button runs the action.
    virtual void showRecordingPermissionCard(bool alreadyRequested, std::function<void()> action) = 0;
    virtual void showMicrophonePermissionCard(bool alreadyRequested, std::function<void()> action) = 0;
};

} // namespace orvel
