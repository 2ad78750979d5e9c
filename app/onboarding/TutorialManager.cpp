/*
 * Decides whether the tutorial is due and leads the user through the microphone and camera
 * permissions. The views' button signals enter at finishTutorial or setUpDevices; both can go
 * through requestDevicePermission, which runs its completion only once the device is authorized,
 * so the camera's turn comes after the microphone's. Results go out as state changes, started or
 * finished. Callbacks hold the manager through a QPointer, since they may run after it is gone.
 */
#include "app/onboarding/TutorialManager.h"

#include "app/onboarding/TutorialViews.h"

#include "Platform/dispatch/MainQueue.h"

#include <QPointer>

namespace orvel {

bool TutorialManager::isTutorialPending() const
{
    // Both must hold: a single screen capture in the library ends the pending state, even if the
    // tutorial was never finished.
    return isLibraryEmpty() && !m_userAccountStore->finishedTutorial();
}

bool TutorialManager::showsActivateTutorial() const
{
    return isTutorialPending()
           && m_devicePermission->authorizationStatus(CaptureDeviceType::video) == DeviceAuthorizationStatus::authorized;
}

bool TutorialManager::isLibraryEmpty() const
{
    return m_store->screenCaptureURLsGroup().urls.isEmpty();
}

void TutorialManager::listenTo(const TutorialView* view)
{
    connect(view, &TutorialView::leftButtonPressed, this, &TutorialManager::finishTutorial);
    connect(view, &TutorialView::rightButtonPressed, this, &TutorialManager::setUpDevices);
}

void TutorialManager::listenTo(const ActivateTutorialView* view)
{
    connect(view, &ActivateTutorialView::exitTutorialPressed, this, &TutorialManager::finishTutorial);
}

void TutorialManager::finishTutorial()
{
    m_userAccountStore->setFinishedTutorial(true);
    // With the camera already authorized no card is shown, not even for the microphone.
    if (m_devicePermission->authorizationStatus(CaptureDeviceType::video) != DeviceAuthorizationStatus::authorized) {
        requestDevicePermission(CaptureDeviceType::audio, [manager = QPointer(this)] {
            if (manager)
                manager->requestDevicePermission(CaptureDeviceType::video, {});
        });
    }
    // Sent without waiting for the cards, unlike the started change in setUpDevices.
    m_tutorialStateChange.send(TutorialStateChange::finished);
}

void TutorialManager::setUpDevices()
{
    requestDevicePermission(CaptureDeviceType::audio, [manager = QPointer(this)] {
        if (!manager)
            return;
        // If the microphone is already authorized, the camera's turn comes within the same call. A
        // denied or restricted device ends the chain, and started is not sent.
        manager->requestDevicePermission(CaptureDeviceType::video, [manager] {
            if (manager)
                manager->m_tutorialStateChange.send(TutorialStateChange::started);
        });
    });
}

void TutorialManager::requestDevicePermission(CaptureDeviceType type, std::function<void()> completion)
{
    switch (m_devicePermission->authorizationStatus(type)) {
    case DeviceAuthorizationStatus::notDetermined:
        showPermissionCard(type, false, [manager = QPointer(this), type, completion = std::move(completion)] {
            if (!manager)
                return;
            // Access is checked when the card's action runs, not taken from the status read before
            // the card was shown.
            const bool granted = manager->m_devicePermission->checkAccess(type);
            // The outcome is handled through the main queue, so the card's action can return
            // before another card is shown. The manager is checked again there.
            MainQueue::async([manager, type, granted, completion] {
                if (!manager)
                    return;
                // A refusal brings up the same device's card again, now marked as already
                // requested and without an action.
                if (!granted)
                    manager->showPermissionCard(type, true, {});
                else if (completion)
                    completion();
            });
        });
        break;
    case DeviceAuthorizationStatus::denied:
        // The card's text tells how to allow the device; its button only closes it.
        showPermissionCard(type, true, {});
        break;
    case DeviceAuthorizationStatus::authorized:
        if (completion)
            completion();
        break;
    // No card and no completion, so a chain of requests stops here.
    case DeviceAuthorizationStatus::restricted:
        break;
    }
}

void TutorialManager::showPermissionCard(CaptureDeviceType type, bool alreadyRequested, std::function<void()> action)
{
    // Without an onboarding service the action is dropped, so a completion waiting on the card
    // does not run.
    const std::shared_ptr<OnboardingService>& onboarding = m_onboarding.get();
    if (!onboarding)
        return;
    if (type == CaptureDeviceType::video)
        onboarding->showRecordingPermissionCard(alreadyRequested, std::move(action));
    else
        onboarding->showMicrophonePermissionCard(alreadyRequested, std::move(action));
}

} // namespace orvel
