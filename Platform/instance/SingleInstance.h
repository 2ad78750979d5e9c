#pragma once

#include "Platform/core/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace orvel {

// Why the single-instance channel could not be set up.
struct SingleInstanceError {
    enum class Kind {
        // XDG_RUNTIME_DIR is not set or names no folder.
        noRuntimeFolder,
        // The runtime folder belongs to someone else or others may enter it.
        unsafeRuntimeFolder,
        // The channel's socket or lock could not be made.
        channelFailed,
        // Another instance runs, but did not take the arguments in time (it
        // is busy or stopped) or cannot be reached. It stays the one
        // instance: this start ends without doing what it was asked.
        instanceUnreachable,
        // Another instance was asked to end but has not ended within the
        // time a start waits for it (it hangs or was stopped). It keeps its
        // place: this start ends without doing what it was asked.
        instanceEnding,
        // Another instance runs, but this start was given more than a start
        // may hand over: nothing of it was sent.
        requestTooLarge,
    };

    // Whether another instance keeps its place, so that this start must not run.
    bool anotherInstanceRuns() const
    {
        return kind == Kind::instanceUnreachable || kind == Kind::instanceEnding || kind == Kind::requestTooLarge;
    }

    Kind kind = Kind::channelFailed;
    QString detail;

    QString description() const;
};

// Keeps one instance of the program per user: the first start owns a channel
// that only the same user can reach, and a later start hands its arguments to
// it and leaves. Lives on the main thread, where its signal arrives.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        // No other instance runs; this one now receives the later starts.
        primary,
        // Another instance runs and has taken the arguments.
        secondary,
    };

    ~SingleInstance() override = default;

    // Becomes the primary instance, or hands the arguments to the running one.
    virtual Result<Role, SingleInstanceError> start(const QStringList& arguments) = 0;

signals:
    // The primary instance received the arguments of a later start.
    void argumentsReceived(const QStringList& arguments);

protected:
    using QObject::QObject;
};

} // namespace orvel
