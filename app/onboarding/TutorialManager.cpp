#include "app/onboarding/TutorialManager.h"

namespace orvel {

bool TutorialManager::isTutorialPending() const
{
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

} // namespace orvel
