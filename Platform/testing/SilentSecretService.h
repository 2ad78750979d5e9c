#pragma once

#include "Platform/testing/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>

namespace orvel::testing {

// Owns the Secret Service's name on a private bus and takes every call made
// to it, on any object, without ever answering: a keyring that is locked
// behind a prompt nobody sees, or a service that hangs.
class SilentSecretService : public QDBusVirtualObject {
public:
    explicit SilentSecretService(PrivateSessionBus& bus);
    // Leaves the bus, which outlives it when it is the process's, so that the
    // name is free again and the callers it held get their error.
    ~SilentSecretService() override;

    // Whether it owns the name.
    bool isRunning() const { return m_running; }
    // How many calls it holds.
    qsizetype heldCalls() const { return m_held.size(); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QList<QDBusMessage> m_held;
    bool m_running = false;
};

} // namespace orvel::testing
