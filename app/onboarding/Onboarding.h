#pragma once

#include "app/onboarding/CardWindow.h"
#include "app/onboarding/OnboardingService.h"

#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/InputSettingsService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace orvel {

// The cards that walk a new user through the first capture, and the cards
// that ask for the camera and the microphone. Step cards follow one another
// through their buttons and close on Escape; the service keeps the one shown
// last. Main thread only.
class Onboarding final : public QObject, public OnboardingService {
    Q_OBJECT

public:
    Onboarding();

    // X11 lets every client read the screen: there is nothing to ask for.
    void checkScreenRecordingPermission() override {}
    // No first card is shown before the first capture.
    void closeInitialWindow() override {}
    void closeCurrentWindow() override;
    void showCaptureModesStep(const Screenshots::Screenshot& screenshot) override;
    void showRecordingPermissionCard(bool alreadyRequested, std::function<void()> action) override;
    void showMicrophonePermissionCard(bool alreadyRequested, std::function<void()> action) override;

    // The step card shown last; none once it closed.
    CardWindow* currentWindow() const { return m_currentWindow; }

private:
    // Shows the step card and makes it the current one.
    void showStep(const QPoint& origin, const OnboardingState& state, std::function<void()> nextAction);
    // The first step card whose Next was never pressed, beside the capture.
    void showNextStep(const Screenshots::Screenshot& screenshot);
    // What the step's card shows; the first step's depends on the capture mode.
    OnboardingState stepState(OnboardingState::Step step) const;
    void finishOnboarding();
    void showPermissionCard(const char* titleKey, const char* descriptionKey, const char* firstStatusKey,
                            bool alreadyRequested, std::function<void()> action);

    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
    QPointer<CardWindow> m_currentWindow;
    // The current card is the one about the microphone and the camera.
    bool m_currentCardIsForVideo = false;
    // Escape in the capture, and the capture scene's recording or its end:
    // each closes the step card; so does a mode that its card does not speak of.
    std::vector<Cancellable> m_sceneObservers;
};

} // namespace orvel
