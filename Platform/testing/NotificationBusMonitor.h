#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace orvel::testing {

// One Notify call as it went over the bus to the notification server.
struct NotifyCall {
    QString appName;
    quint32 replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QMap<QString, QString> hints; // each hint's value as dbus-monitor prints it
    qint32 expireTimeout = 0;
};

// Watches a bus with dbus-monitor: the Notify calls sent on it (what the
// server received, exactly as it went over the wire) and the server's
// ActionInvoked signals.
class NotificationBusMonitor {
public:
    explicit NotificationBusMonitor(const QString& busAddress);
    ~NotificationBusMonitor();

    // Whether dbus-monitor watches the bus.
    bool isReady() const { return m_ready; }
    // Runs the event loop until the count of calls has been seen.
    bool waitForCalls(qsizetype count);
    QList<NotifyCall> calls() const;
    // The notification ids of the ActionInvoked signals seen so far.
    QList<quint32> invokedIds() const;
    bool waitForInvoked(quint32 id);

private:
    QProcess m_monitor;
    QString m_output;
    bool m_ready = false;
};

} // namespace orvel::testing
