/*
 * Takes the Secret Service's name on a private bus and holds the calls unanswered: one virtual
 * object at the root receives those for the paths below it too, and handleMessage() stores them.
 */
#include "Platform/testing/SilentSecretService.h"

#include <QDBusConnection>

namespace orvel::testing {

namespace {

const QString connectionName = QStringLiteral("silent-secret-service");

} // namespace

SilentSecretService::SilentSecretService(PrivateSessionBus& bus)
{
    QDBusConnection connection = bus.connect(connectionName);
    // The object is registered before the name, so a caller that finds the name owned also finds
    // something to take its call.
    m_running = connection.isConnected()
        && connection.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
        && connection.registerService(QStringLiteral("org.freedesktop.secrets"));
}

SilentSecretService::~SilentSecretService()
{
    QDBusConnection::disconnectFromBus(connectionName);
}

QString SilentSecretService::introspect(const QString&) const
{
    return {};
}

bool SilentSecretService::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    // Kept, so that the caller waits for a reply instead of getting an error.
    message.setDelayedReply(true);
    m_held.append(message);
    return true;
}

} // namespace orvel::testing
