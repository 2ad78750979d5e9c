#pragma once

#include "Platform/instance/InstanceListener.h"
#include "Platform/instance/SingleInstance.h"

#include <chrono>

namespace orvel {

// The single-instance channel as a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR/<name>.socket). The folder must belong to the user and be
// closed to everyone else, and the socket itself is made for the user only;
// the primary instance also checks that each peer runs as the same user.
// Deciding who is primary happens under a lock file, so two starts at the same
// moment never both become primary.
//
// A start's arguments travel as one frame (InstanceChannel) and are answered
// with one byte once the primary has taken them. Only a refused connection
// lets a start take over: an instance that is merely slow to answer keeps its
// socket, and the later start ends. The channel is plain system sockets, so
// that no networking library is loaded at every start for it.
class LocalSocketInstance final : public SingleInstance {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds replyTimeout{3000};

    explicit LocalSocketInstance(QString name, QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QObject* parent = nullptr);
    ~LocalSocketInstance() override;

    Result<Role, SingleInstanceError> start(const QStringList& arguments) override;

    QString socketPath() const;

private:
    Result<void, SingleInstanceError> checkRuntimeFolder() const;

    const QString m_name;
    const QString m_runtimeFolder;
    InstanceListener m_listener;
};

} // namespace orvel
