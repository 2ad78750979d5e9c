#include "Platform/instance/LocalSocketInstance.h"

#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/InstanceHandOver.h"

#include <QDir>
#include <QLockFile>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds connectTimeout{1000};
constexpr std::chrono::milliseconds lockTimeout{5000};

} // namespace

LocalSocketInstance::LocalSocketInstance(QString name, QString runtimeFolder, QObject* parent)
    : SingleInstance(parent), m_name(std::move(name)), m_runtimeFolder(std::move(runtimeFolder))
{
    connect(&m_listener, &InstanceListener::argumentsReceived, this, &SingleInstance::argumentsReceived);
}

LocalSocketInstance::~LocalSocketInstance() = default;

QString LocalSocketInstance::socketPath() const
{
    return QDir(m_runtimeFolder).filePath(m_name + QStringLiteral(".socket"));
}

Result<SingleInstance::Role, SingleInstanceError> LocalSocketInstance::start(const QStringList& arguments)
{
    using Outcome = Result<Role, SingleInstanceError>;
    if (Result<void, SingleInstanceError> checked = checkRuntimeFolder(); !checked)
        return Outcome::failure(checked.error());

    QLockFile lock(QDir(m_runtimeFolder).filePath(m_name + QStringLiteral(".lock")));
    if (!lock.tryLock(static_cast<int>(lockTimeout.count())))
        return Outcome::failure({SingleInstanceError::Kind::channelFailed, QStringLiteral("the start lock is held")});

    using HandOver = InstanceHandOver::Outcome;
    switch (InstanceHandOver::handOver(socketPath(), arguments, {connectTimeout, replyTimeout})) {
    case HandOver::taken:
    case HandOver::unanswered:
        // A running instance that is slow to answer (stopped, swapping, busy)
        // is still the one instance: this start ends rather than take over.
        return Outcome::success(Role::secondary);
    case HandOver::failed:
        return Outcome::failure({SingleInstanceError::Kind::channelFailed, QStringLiteral("the running instance can't be reached")});
    case HandOver::nobodyListens:
        break;
    }
    // Connecting was refused, and the lock keeps other starts out, so a socket
    // file still there was left by an instance that ended abruptly.
    if (Result<void, QString> listening = m_listener.listen(socketPath()); !listening)
        return Outcome::failure({SingleInstanceError::Kind::channelFailed, listening.error()});
    return Outcome::success(Role::primary);
}

Result<void, SingleInstanceError> LocalSocketInstance::checkRuntimeFolder() const
{
    using Outcome = Result<void, SingleInstanceError>;
    if (m_runtimeFolder.isEmpty())
        return Outcome::failure({SingleInstanceError::Kind::noRuntimeFolder, QStringLiteral("XDG_RUNTIME_DIR is not set")});
    switch (InstanceFolder::stateOf(m_runtimeFolder)) {
    case InstanceFolder::State::missing:
        return Outcome::failure({SingleInstanceError::Kind::noRuntimeFolder, m_runtimeFolder});
    case InstanceFolder::State::unsafe:
        return Outcome::failure({SingleInstanceError::Kind::unsafeRuntimeFolder, m_runtimeFolder});
    case InstanceFolder::State::usable:
        break;
    }
    return Outcome::success();
}

} // namespace orvel
