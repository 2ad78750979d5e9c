#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace orvel::testing {

// A notification server that a test drives by hand: it owns
// org.freedesktop.Notifications on the bus it is given, records the bodies it
// is sent, and emits the signals the test asks for.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    FakeNotificationServer(const QDBusConnection& bus, QStringList capabilities);
    ~FakeNotificationServer() override;

    // Takes the server's name; false when that failed.
    bool start();
    // Gives the name up again.
    void stop();

    void emitActionInvoked(uint id, const QString& actionKey);

    const QStringList& bodies() const { return m_bodies; }

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    QStringList m_bodies;
    uint m_nextId = 1;
};

} // namespace orvel::testing
