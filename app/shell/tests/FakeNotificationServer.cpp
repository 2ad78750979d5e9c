/*
 * Plays the desktop's notification service over D-Bus: start() exports this object's slots, the
 * program's calls then land in Notify and GetCapabilities, and emitActionInvoked sends a click
 * back whenever the test wants one.
 */
#include "app/shell/tests/FakeNotificationServer.h"

#include <QDBusMessage>

namespace orvel::testing {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer(const QDBusConnection& bus, QStringList capabilities)
    : m_bus(bus), m_capabilities(std::move(capabilities))
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    stop();
}

bool FakeNotificationServer::start()
{
    // The object goes up before the name, so a client that sees the name appear can call it at
    // once.
    return m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
           && m_bus.registerService(serviceName);
}

void FakeNotificationServer::stop()
{
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

void FakeNotificationServer::emitActionInvoked(uint id, const QString& actionKey)
{
    // The interface has the same name as the service, so serviceName serves for both.
    m_bus.send(QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("ActionInvoked")) << id << actionKey);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return m_capabilities;
}

uint FakeNotificationServer::Notify(const QString&, uint, const QString&, const QString&, const QString& body,
                                    const QStringList&, const QVariantMap&, int)
{
    m_bodies.append(body);
    // Ids count up from 1, and a replacing notification gets a new one too.
    return m_nextId++;
}

} // namespace orvel::testing
