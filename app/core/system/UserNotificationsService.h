#pragma once

#include "app/core/system/NotificationType.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <memory>

namespace orvel {

// Tells the user about finished work with desktop notifications.
class UserNotificationsService {
public:
    virtual ~UserNotificationsService() = default;

    // Shows a notification of the type. With a capture it shows the capture's
    // thumbnail, and clicking it runs the type's click action on the capture.
    // Returns at once; the work runs on the main thread.
    virtual void showNotification(const NotificationType& type,
                                  std::shared_ptr<ScreenCapture> screenCapture = nullptr) = 0;
};

} // namespace orvel
