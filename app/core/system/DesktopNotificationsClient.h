#pragma once

#include "Platform/core/Result.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// What one desktop notification shows.
struct DesktopNotification {
    QString summary;
    QString body;
    std::optional<QString> imagePath; // a local PNG file
    std::optional<QString> soundName; // a name of the freedesktop sound theme
};

// The desktop's notification server (org.freedesktop.Notifications on the
// session bus). Signals about notifications are believed only when they come
// from the connection that owns the server's name at that moment. Main thread.
class DesktopNotificationsClient : public QObject {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString appName = QStringLiteral("Orvel");
    static inline const QString defaultActionKey = QStringLiteral("default");
    static inline const QString defaultSoundName = QStringLiteral("message-new-instant");

    using Completion = std::function<void(Result<uint, QString>)>;

    explicit DesktopNotificationsClient(const QDBusConnection& connection, QObject* parent = nullptr);

    // Sends the notification. The completion gets the server's id for it, or
    // the error's message.
    void notify(const DesktopNotification& notification, Completion completion);

signals:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id);
    // Another process now owns (or nobody owns) the server's name; the ids of
    // the former server mean nothing any more.
    void serverChanged();

private:
    void send(const DesktopNotification& notification, const Completion& completion);

    QDBusConnection m_connection;
    QDBusServiceWatcher m_ownerWatcher;
    // Whether the server reads the body as markup, which must then be escaped.
    std::optional<bool> m_bodyIsMarkup;
};

} // namespace orvel
