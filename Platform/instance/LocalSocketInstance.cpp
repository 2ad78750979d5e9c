#include "Platform/instance/LocalSocketInstance.h"

#include "Platform/instance/InstanceChannel.h"
#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/InstanceHandOver.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

namespace orvel {

namespace {

using StartOutcome = Result<SingleInstance::Role, SingleInstanceError>;
using HandOverOutcome = InstanceHandOver::Outcome;

// How often a start looks again for the socket of an instance that holds
// the lock but does not listen yet (it is starting).
constexpr std::chrono::milliseconds listenerRetry{50};

// What the lock of an instance on its way out holds in place of its socket's
// path, which is always absolute.
constexpr QLatin1StringView endingMark("ending");

StartOutcome instanceChannelFailed(const QString& detail)
{
    return StartOutcome::failure({SingleInstanceError::Kind::channelFailed, detail});
}

StartOutcome runningInstanceUnreachable(const QString& detail)
{
    return StartOutcome::failure({SingleInstanceError::Kind::instanceUnreachable, detail});
}

StartOutcome runningInstanceStillEnding(const QString& detail)
{
    return StartOutcome::failure({SingleInstanceError::Kind::instanceEnding, detail});
}

} // namespace

LocalSocketInstance::LocalSocketInstance(QString name, QString runtimeFolder, QString lockFolder, QObject* parent,
                                         std::chrono::milliseconds endingInstanceWait)
    : SingleInstance(parent),
      m_name(std::move(name)),
      m_runtimeFolder(std::move(runtimeFolder)),
      m_lockFolder(lockFolder.isEmpty() ? m_runtimeFolder : std::move(lockFolder)),
      m_endingInstanceTime(endingInstanceWait)
{
    connect(&m_listener, &InstanceListener::argumentsReceived, this, &SingleInstance::argumentsReceived);
}

LocalSocketInstance::~LocalSocketInstance()
{
    if (m_lockOutlivesInstance)
        m_lock.keepUntilTheProcessEnds();
}

void LocalSocketInstance::keepLockUntilTheProcessEnds()
{
    m_lockOutlivesInstance = true;
}

QString LocalSocketInstance::socketPath() const
{
    return QDir(m_runtimeFolder).filePath(m_name + QStringLiteral(".socket"));
}

QString LocalSocketInstance::lockPath() const
{
    return QDir(m_lockFolder).filePath(m_name + QStringLiteral(".lock"));
}

Result<SingleInstance::Role, SingleInstanceError> LocalSocketInstance::start(const QStringList& arguments)
{
    return start(arguments, InstanceChannel::argumentsSize(arguments));
}

Result<SingleInstance::Role, SingleInstanceError> LocalSocketInstance::start(const QStringList& arguments, qsizetype givenSize)
{
    const qsizetype requestSize = std::max(givenSize, InstanceChannel::argumentsSize(arguments));
    if (Result<void, SingleInstanceError> checked = checkFolder(m_runtimeFolder); !checked)
        return StartOutcome::failure(checked.error());
    if (Result<void, SingleInstanceError> checked = checkFolder(m_lockFolder); !checked)
        return StartOutcome::failure(checked.error());

    const InstanceHandOver::Deadline deadline = std::chrono::steady_clock::now() + handOverTime;
    const InstanceHandOver::Deadline endingDeadline = std::chrono::steady_clock::now() + m_endingInstanceTime;
    for (;;) {
        FileLock lock(lockPath(), FileLock::Opening::creatingFile);
        if (lock.state() == FileLock::State::failed)
            return instanceChannelFailed(QStringLiteral("the instance lock: %1").arg(QString::fromLocal8Bit(std::strerror(lock.error()))));
        // An instance on its way out takes no more requests: once it has
        // ended, this start is the one instance.
        if (runningInstanceEnds(lock)) {
            if (std::chrono::steady_clock::now() + listenerRetry >= endingDeadline)
                return runningInstanceStillEnding(QStringLiteral("the running Orvel was asked to quit %1 s ago or more and has not ended")
                                                      .arg(m_endingInstanceTime.count() / 1000));
            std::this_thread::sleep_for(listenerRetry);
            continue;
        }
        // With the lock, only an earlier version that holds none can be
        // running, on the socket in the runtime folder; without it, the
        // running instance is on the socket written in the lock, or about
        // to listen there.
        QStringList sockets{socketPath()};
        if (const QString running = lock.isHeld() ? QString() : runningInstancesLock();
            !running.isEmpty() && running != socketPath())
            sockets.append(running);
        std::optional<StartOutcome> handedOver;
        for (const QString& socket : std::as_const(sockets)) {
            switch (InstanceHandOver::handOver(socket, arguments, requestSize, deadline)) {
            case HandOverOutcome::taken:
                return StartOutcome::success(Role::secondary);
            case HandOverOutcome::unanswered:
                // Slow or stopped, it stays the one instance all the same.
                handedOver = runningInstanceUnreachable(QStringLiteral("the running instance took no request within %1 s")
                                                            .arg(handOverTime.count() / 1000));
                break;
            case HandOverOutcome::failed:
                handedOver = runningInstanceUnreachable(QStringLiteral("the running instance's socket can't be reached"));
                break;
            case HandOverOutcome::tooLarge:
                // Waiting would not make it smaller.
                return StartOutcome::failure({SingleInstanceError::Kind::requestTooLarge,
                                              QStringLiteral("the request is too large to hand over (%1 KiB, at most %2 KiB)")
                                                  .arg((requestSize + 1023) / 1024)
                                                  .arg(InstanceChannel::maximumArgumentsSize / 1024)});
            case HandOverOutcome::nobodyListens:
                continue;
            }
            break;
        }
        // Left unanswered by an instance that went on its way out meanwhile.
        if (handedOver && runningInstanceEnds(lock))
            continue;
        if (handedOver)
            return *handedOver;
        if (lock.isHeld()) {
            m_lock = std::move(lock);
            return becomePrimary();
        }
        if (std::chrono::steady_clock::now() + listenerRetry >= deadline)
            return runningInstanceUnreachable(QStringLiteral("an instance runs (it holds %1) but listens on no socket").arg(lockPath()));
        std::this_thread::sleep_for(listenerRetry);
    }
}

void LocalSocketInstance::leave()
{
    if (!m_lock.isHeld())
        return;
    // Said before the socket goes, so that no start that finds it gone takes
    // the instance for one whose socket file was removed.
    writeLock(QByteArray(endingMark.data(), endingMark.size()));
    m_listener.close();
}

bool LocalSocketInstance::runningInstanceEnds(const FileLock& lock) const
{
    return !lock.isHeld() && runningInstancesLock() == endingMark;
}

Result<SingleInstance::Role, SingleInstanceError> LocalSocketInstance::becomePrimary()
{
    // Nobody listened, and the lock keeps other starts out, so a socket file
    // still there was left by an instance that ended abruptly.
    if (Result<void, QString> listening = m_listener.listen(socketPath()); !listening)
        return instanceChannelFailed(listening.error());
    if (!writeLock(QFile::encodeName(socketPath())))
        return instanceChannelFailed(QStringLiteral("writing the instance lock: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return StartOutcome::success(Role::primary);
}

bool LocalSocketInstance::writeLock(const QByteArray& content)
{
    return ::ftruncate(m_lock.descriptor(), 0) == 0
        && ::pwrite(m_lock.descriptor(), content.constData(), size_t(content.size()), 0) == content.size();
}

QString LocalSocketInstance::runningInstancesLock() const
{
    QFile lock(lockPath());
    if (!lock.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(lock.read(4096));
}

Result<void, SingleInstanceError> LocalSocketInstance::checkFolder(const QString& folder) const
{
    using Checked = Result<void, SingleInstanceError>;
    if (folder.isEmpty())
        return Checked::failure({SingleInstanceError::Kind::noRuntimeFolder, QStringLiteral("XDG_RUNTIME_DIR is not set")});
    switch (InstanceFolder::stateOf(folder)) {
    case InstanceFolder::State::missing:
        return Checked::failure({SingleInstanceError::Kind::noRuntimeFolder, folder});
    case InstanceFolder::State::unsafe:
        return Checked::failure({SingleInstanceError::Kind::unsafeRuntimeFolder, folder});
    case InstanceFolder::State::usable:
        break;
    }
    return Checked::success();
}

} // namespace orvel
