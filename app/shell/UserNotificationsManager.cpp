/*
 * Sends notifications to the desktop's server and keeps, by the id the server gives, what a later
 * click or close needs. A request hops to the main queue and, when it concerns a capture, waits
 * for a thumbnail and its file before it is sent; the id comes only with the server's answer. A
 * close drops one id's entries and its picture file, a change of server drops them all. The steps
 * up to delivery hold a QPointer and end quietly once the manager is gone.
 */
#include "app/shell/UserNotificationsManager.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QScreen>

namespace orvel {

// The client is a child of the manager, so moving the manager to the main thread below takes the
// client along.
UserNotificationsManager::UserNotificationsManager(const QDBusConnection& bus)
    : m_client(new DesktopNotificationsClient(bus, this))
{
    connect(m_client, &DesktopNotificationsClient::actionInvoked, this, &UserNotificationsManager::handleAction);
    connect(m_client, &DesktopNotificationsClient::notificationClosed, this, &UserNotificationsManager::forget);
    // Ids hold only for the server that gave them: another may use the same numbers for other
    // notifications.
    connect(m_client, &DesktopNotificationsClient::serverChanged, this, &UserNotificationsManager::forgetAll);
    // The container may build the service on any thread; the bus signals and
    // the queued work belong to the main thread.
    if (!MainQueue::isMainThread())
        moveToThread(QCoreApplication::instance()->thread());
}

void UserNotificationsManager::showNotification(const NotificationType& type,
                                                std::shared_ptr<ScreenCapture> screenCapture)
{
    MainQueue::async([self = QPointer(this), type, screenCapture = std::move(screenCapture)] {
        if (self)
            self->present(type, screenCapture);
    });
}

void UserNotificationsManager::present(const NotificationType& type, const std::shared_ptr<ScreenCapture>& screenCapture)
{
    DesktopNotification notification;
    notification.summary = type.title();
    notification.body = type.subtitle().value_or(QString());
    if (type.hasSound())
        notification.soundName = DesktopNotificationsClient::defaultSoundName;

    // Without a capture there is nothing to wait for or to store, so a click on this notification
    // finds no entry and does nothing.
    if (!screenCapture) {
        deliver(notification, std::nullopt, std::nullopt);
        return;
    }

    const std::optional<ScreenCaptureAction> action = type.clickAction();
    // The path is kept rather than the capture, which is looked up again at the click.
    const UserInfo userInfo{screenCapture->fileURL().toLocalFile(),
                            action ? std::optional(toString(*action)) : std::nullopt};
    m_thumbnailsService->thumbnailForFileWithFallback(
        screenCapture->fileURL(), QSizeF(thumbnailSize), thumbnailScale(),
        [self = QPointer(this), notification, userInfo](const Result<QImage, ThumbnailError>& thumbnail) {
            if (!self)
                return;
            // A failed thumbnail costs only the picture: the notification still goes out and can
            // be clicked.
            if (thumbnail.isFailure()) {
                self->deliver(notification, userInfo, std::nullopt);
                return;
            }
            self->m_attachments.write(thumbnail.value(), [self, notification, userInfo](std::optional<QString> file) {
                if (self)
                    self->deliver(notification, userInfo, file);
            });
        });
}

void UserNotificationsManager::deliver(const DesktopNotification& notification, const std::optional<UserInfo>& userInfo,
                                       const std::optional<QString>& attachment)
{
    DesktopNotification content = notification;
    content.imagePath = attachment;
    m_client->notify(content, [self = QPointer(this), userInfo, attachment](const Result<uint, QString>& delivery) {
        if (!self)
            return;
        if (delivery.isFailure()) {
            printLine(delivery.error());
            // A notification that was not delivered has no id, so no close would ever remove its
            // file.
            if (attachment)
                self->m_attachments.remove(*attachment);
            return;
        }
        const uint id = delivery.value();
        // Both tables are filled before the signal goes out, so whoever reacts to it finds the id
        // known.
        if (userInfo)
            self->m_userInfo.insert(id, *userInfo);
        if (attachment)
            self->m_attachmentFiles.insert(id, *attachment);
        emit self->notificationDelivered(id);
    });
}

void UserNotificationsManager::handleAction(uint id, const QString& actionKey)
{
    if (actionKey != DesktopNotificationsClient::defaultActionKey)
        return;
    const auto userInfo = m_userInfo.constFind(id);
    if (userInfo == m_userInfo.constEnd() || userInfo->fileURL.isEmpty() || !userInfo->action)
        return;
    const std::optional<ScreenCaptureAction> action = screenCaptureActionFromString(*userInfo->action);
    if (!action)
        return;
    // Action and capture are taken out of the entry now, as the notification may close and its
    // entry go before the queued work runs.
    std::shared_ptr<ScreenCapture> capture = m_screenCaptureStore->screenCapture(QUrl::fromLocalFile(userInfo->fileURL));
    MainQueue::async([actions = m_screenCaptureActions.get(), action, capture] {
        // A failed action has nothing to tell the user here: the click came
        // from a notification that is already gone.
        actions->perform(*action, {capture});
    });
}

void UserNotificationsManager::forget(uint id)
{
    m_userInfo.remove(id);
    // An id without a picture yields an empty string from take(), and no file is removed.
    if (const QString file = m_attachmentFiles.take(id); !file.isEmpty())
        m_attachments.remove(file);
}

void UserNotificationsManager::forgetAll()
{
    m_userInfo.clear();
    // The files go before the table is cleared, as it holds their paths.
    for (const QString& file : std::as_const(m_attachmentFiles))
        m_attachments.remove(file);
    m_attachmentFiles.clear();
}

qreal UserNotificationsManager::thumbnailScale() const
{
    // The pointer's screen decides the scale, asked anew for each thumbnail, as screens may
    // differ.
    const QScreen* screen = m_screenCaptureHelper->screen(QCursor::pos());
    return screen ? screen->devicePixelRatio() : fallbackThumbnailScale;
}

} // namespace orvel
