/*
 * Sends notifications to the desktop's server over D-Bus without waiting for answers, and passes
 * the server's signals on as its own. The first notification asks what the server can do, because
 * that decides whether the body must be escaped; the answer is kept for later ones and forgotten
 * when the server's name changes hands. Each reply comes back through a watcher that belongs to
 * the client.
 */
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
    // The receiver is the watcher's parent, so destroying the receiver before the reply arrives
    // also ends the watcher, and the handler is not run.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [handler = std::move(handler)](QDBusPendingCallWatcher* finished) {
                         handler(Reply(*finished));
                         // The watcher is still emitting its signal here, so it may be deleted
                         // only once control is back in the event loop.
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
            [this] {
                // The next owner of the name may be a different server that treats bodies
                // differently, so the next notification has to ask again.
                m_bodyIsMarkup.reset();
                emit serverChanged();
            });
    // Naming the service makes the bus deliver, and QtDBus accept, only the
    // signals sent by the connection that owns the server's name.
    // The argument types select the signals too: malformed ones are dropped.
    m_connection.connect(serviceName, objectPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                         SIGNAL(actionInvoked(uint,QString)));
    m_connection.connect(serviceName, objectPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                         SIGNAL(notificationClosed(uint)));
}

void DesktopNotificationsClient::notify(const DesktopNotification& notification, Completion completion)
{
    if (m_bodyIsMarkup) {
        send(notification, completion);
        return;
    }
    // Notifications sent before the answer is in each ask for themselves; none waits for another's
    // question.
    onReply<QDBusPendingReply<QStringList>>(
        m_connection, serverCall(QStringLiteral("GetCapabilities")), this,
        [this, notification, completion](const QDBusPendingReply<QStringList>& reply) {
            // On an error the value stays unset: this notification goes out with its body
            // unescaped, and the next one asks again.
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
    // The order and the exact types form the D-Bus signature of Notify, hence the casts. The id 0
    // replaces no earlier notification, and -1 leaves the display time to the server. Actions are
    // listed as pairs of key and label, so the empty text is the label of the default action.
    call << appName << uint(0) << QStringLiteral("orvel") << notification.summary << body
         << QStringList{defaultActionKey, QString()} << hints << int(-1);
    onReply<QDBusPendingReply<uint>>(m_connection, call, this, [completion](const QDBusPendingReply<uint>& reply) {
        if (reply.isError())
            completion(Result<uint, QString>::failure(reply.error().message()));
        else
            completion(Result<uint, QString>::success(reply.value()));
    });
}

} // namespace orvel
