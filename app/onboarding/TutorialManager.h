#pragma once

#include "app/library/ScreenCaptureStoreService.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/onboarding/OnboardingService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QObject>

#include <functional>

namespace orvel {

class ActivateTutorialView;
class TutorialView;

enum class TutorialStateChange { started, finished };

// Whether the capture list shows the tutorial in place of an empty list, and
// what the tutorial's buttons do: setting up the microphone and the camera
// through the onboarding's permission cards, or ending the tutorial.
// Announces that the set-up obtained both devices (started) and that the
// tutorial ended (finished). Main thread.
class TutorialManager : public QObject {
    Q_OBJECT

public:
    // The library is empty and the account has not finished the tutorial.
    bool isTutorialPending() const;
    // The tutorial is pending and the camera may be used.
    bool showsActivateTutorial() const;
    bool isLibraryEmpty() const;

    // Answers the views' buttons.
    void listenTo(const TutorialView* view);
    void listenTo(const ActivateTutorialView* view);

    // Marks the tutorial finished and announces it; unless the camera may be
    // used already, the microphone's and then the camera's card follow.
    void finishTutorial();
    // The microphone's card, then the camera's; started once both are granted.
    void setUpDevices();
    // Runs the completion at once when the device may be used; shows the
    // device's card when it may not, and runs the completion only once access
    // is granted through it.
    void requestDevicePermission(CaptureDeviceType type, std::function<void()> completion);

    const PassthroughSubject<TutorialStateChange>& tutorialStateChange() const { return m_tutorialStateChange; }

private:
    void showPermissionCard(CaptureDeviceType type, bool alreadyRequested, std::function<void()> action);

    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<UserAccountStoreService> m_userAccountStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<DevicePermissionService> m_devicePermission{QStringLiteral("devicePermissionService")};
    LazyInjected<OnboardingService> m_onboarding{QStringLiteral("onboardingService")};
    PassthroughSubject<TutorialStateChange> m_tutorialStateChange;
};

} // namespace orvel
