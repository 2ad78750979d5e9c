#include "app/core/system/DesktopNotificationsClient.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orvel {

namespace {

const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage serverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(DesktopNotificationsClient::serviceName,
                                          DesktopNotificationsClient::objectPath, notificationsInterface, method);
}

// Runs the handler with the reply once it arrives, on the receiver's thread.
template<class Reply, class Handler>
void onReply(const QDBusConnection& connection, const QDBusMessage& call, QObject* receiver, Handler handler)
{
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [handler = std::move(handler)](QDBusPendingCallWatcher* finished) {
                         handler(Reply(*finished));
                         finished->deleteLater();
                     });
}

} // namespace

DesktopNotificationsClient::DesktopNotificationsClient(const QDBusConnection& connection, QObject* parent)
    : QObject(parent),
      m_connection(connection),
      m_ownerWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this)
{
    connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_serverOwner = newOwner;
                m_bodyIsMarkup.reset();
                emit serverChanged();
            });
    requestServerOwner();
    m_connection.connect(serviceName, objectPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(QDBusMessage)));
    m_connection.connect(serviceName, objectPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(QDBusMessage)));
}

void DesktopNotificationsClient::notify(const DesktopNotification& notification, Completion completion)
{
    if (m_bodyIsMarkup) {
        send(notification, completion);
        return;
    }
    onReply<QDBusPendingReply<QStringList>>(
        m_connection, serverCall(QStringLiteral("GetCapabilities")), this,
        [this, notification, completion](const QDBusPendingReply<QStringList>& reply) {
            if (reply.isValid())
                m_bodyIsMarkup = reply.value().contains(QStringLiteral("body-markup"));
            send(notification, completion);
        });
}

void DesktopNotificationsClient::send(const DesktopNotification& notification, const Completion& completion)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orvel"));
    if (notification.imagePath)
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(*notification.imagePath).toString());
    if (notification.soundName)
        hints.insert(QStringLiteral("sound-name"), *notification.soundName);

    // Texts such as server error messages must show as written, never as markup.
    const QString body = m_bodyIsMarkup.value_or(false) ? notification.body.toHtmlEscaped() : notification.body;

    QDBusMessage call = serverCall(QStringLiteral("Notify"));
    call << appName << uint(0) << QStringLiteral("orvel") << notification.summary << body
         << QStringList{defaultActionKey, QString()} << hints << int(-1);
    onReply<QDBusPendingReply<uint>>(m_connection, call, this, [completion](const QDBusPendingReply<uint>& reply) {
        if (reply.isError())
            completion(Result<uint, QString>::failure(reply.error().message()));
        else
            completion(Result<uint, QString>::success(reply.value()));
    });
}

void DesktopNotificationsClient::requestServerOwner()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"))
        << serviceName;
    onReply<QDBusPendingReply<QString>>(m_connection, call, this, [this](const QDBusPendingReply<QString>& reply) {
        // An owner change seen meanwhile is newer than this answer.
        if (!m_serverOwner)
            m_serverOwner = reply.isValid() ? reply.value() : QString();
    });
}

bool DesktopNotificationsClient::isFromServer(const QDBusMessage& message) const
{
    return m_serverOwner && !m_serverOwner->isEmpty() && message.service() == *m_serverOwner;
}

void DesktopNotificationsClient::onActionInvoked(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (!isFromServer(message) || message.signature() != QLatin1String("us"))
        return;
    emit actionInvoked(arguments[0].toUInt(), arguments[1].toString());
}

void DesktopNotificationsClient::onNotificationClosed(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (!isFromServer(message) || message.signature() != QLatin1String("uu"))
        return;
    emit notificationClosed(arguments[0].toUInt());
}

} // namespace orvel
