#pragma once

#include "app/core/system/DesktopNotificationsClient.h"
#include "app/core/system/NotificationAttachments.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ThumbnailsService.h"
#include "app/core/actions/ScreenCaptureActionsService.h"

#include "Platform/container/ServiceContainer.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSize>

namespace orvel {

// Shows the application's notifications through the desktop's notification
// server and runs a notification's click action when the user clicks it.
class UserNotificationsManager : public QObject, public UserNotificationsService {
    Q_OBJECT
public:
    static constexpr QSize thumbnailSize{44, 44};
    // The scale of the thumbnail when the pointer is on no screen.
    static constexpr qreal fallbackThumbnailScale = 2.0;

    explicit UserNotificationsManager(const QDBusConnection& bus = QDBusConnection::sessionBus());

    void showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture> screenCapture = nullptr) override;

signals:
    // The server accepted a notification and gave it the id.
    void notificationDelivered(uint id);

private:
    // What a click on a notification about a capture needs: the capture file's
    // path and the raw value of the click action, if any.
    struct UserInfo {
        QString fileURL;
        std::optional<QString> action;
    };

    void present(const NotificationType& type, const std::shared_ptr<ScreenCapture>& screenCapture);
    void deliver(const DesktopNotification& notification, const std::optional<UserInfo>& userInfo,
                 const std::optional<QString>& attachment);
    void handleAction(uint id, const QString& actionKey);
    void forget(uint id);
    void forgetAll();
    qreal thumbnailScale() const;

    Injected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    Injected<ScreenCaptureActionsService> m_screenCaptureActions{QStringLiteral("screenCaptureActionsService")};
    Injected<ThumbnailsService> m_thumbnailsService{QStringLiteral("thumbnailsService")};
    Injected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};

    DesktopNotificationsClient* m_client;
    NotificationAttachments m_attachments;
    // By the server's notification id.
    QHash<uint, UserInfo> m_userInfo;
    QHash<uint, QString> m_attachmentFiles;
};

} // namespace orvel
