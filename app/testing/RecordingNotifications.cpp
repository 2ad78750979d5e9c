/*
 * Each notification is stored with the file URL its capture has at the call.
 */
#include "app/testing/RecordingNotifications.h"

namespace orvel::testing {

void RecordingNotifications::showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture> screenCapture)
{
    shown.append({type, screenCapture ? screenCapture->fileURL() : QUrl()});
}

} // namespace orvel::testing
