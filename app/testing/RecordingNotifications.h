#pragma once

#include "app/core/system/UserNotificationsService.h"

#include <QList>
#include <QUrl>

#include <utility>

namespace orvel::testing {

// Records the notifications instead of showing them: each type with the
// capture's file, or an empty URL when there is no capture.
class RecordingNotifications final : public UserNotificationsService {
public:
    void showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture> screenCapture) override;

    QList<std::pair<NotificationType, QUrl>> shown;
};

} // namespace orvel::testing
