#pragma once

#include "Platform/core/Result.h"
#include "Platform/instance/UniqueSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace orvel {

// The running instance's side of the single-instance channel: listens on a
// socket file made for the user only, takes the frames of later starts on
// the thread's event loop and answers each one it could read. Peers running
// as another user are hung up on, and so is a frame that is too large or not
// exactly one InstanceMessage, before anything reaches the application.
class InstanceListener final : public QObject {
    Q_OBJECT

public:
    explicit InstanceListener(QObject* parent = nullptr);
    // Removes the socket file it listened on.
    ~InstanceListener() override;

    // Listens on a new socket file at the path, in place of whatever file is
    // there: the caller has made sure no instance listens on it.
    Result<void, QString> listen(const QString& socketPath);

signals:
    void argumentsReceived(const QStringList& arguments);

private:
    class Connection;

    void acceptConnections();

    QString m_socketPath;
    UniqueSocket m_socket;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace orvel
