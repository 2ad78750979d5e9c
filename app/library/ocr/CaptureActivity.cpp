#include "app/library/ocr/CaptureActivity.h"

#include "app/core/NotificationNames.h"

#include "Platform/notifications/NotificationCenter.h"

namespace orvel {

CaptureActivity::CaptureActivity(std::function<void()> changed) : m_changed(std::move(changed))
{
    // From the hot key on: the overlay's way to the screen is what the user
    // waits for.
    observe(NotificationNames::captureSceneWillShow, m_sceneShown, true);
    observe(NotificationNames::captureSceneShown, m_sceneShown, true);
    observe(NotificationNames::captureSceneHidden, m_sceneShown, false);
    observe(NotificationNames::screencastStarted, m_recording, true);
    observe(NotificationNames::screencastStopped, m_recording, false);
}

void CaptureActivity::observe(const QString& name, std::atomic<bool>& flag, bool value)
{
    m_observers += NotificationCenter::defaultCenter().addObserver(name, [this, &flag, value](const Notification&) {
        flag = value;
        m_changed();
    });
}

} // namespace orvel
