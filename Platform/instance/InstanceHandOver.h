#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace orvel {

// A later start's side of the single-instance channel: hands its arguments to
// the instance listening on the socket file, waiting at most the times given.
// Blocks the calling thread, which has nothing else to do before it knows
// whether it is the one instance.
namespace InstanceHandOver {

enum class Outcome {
    // The running instance took the arguments.
    taken,
    // Nobody listens on the socket file, or there is none.
    nobodyListens,
    // An instance is there but took no arguments by the deadline: all its
    // places stayed taken, or it gave no answer.
    unanswered,
    // The socket could not be tried at all.
    failed,
    // An instance listens, but the request is larger than any instance
    // takes (InstanceChannel::maximumArgumentsSize): it was not sent.
    tooLarge,
};

using Deadline = std::chrono::steady_clock::time_point;

// Waits for a place at a busy instance (its backlog full) and for its answer
// until the deadline. requestSize is the request's size as the system counts
// it (InstanceChannel::argumentsSize), at least that of the arguments.
Outcome handOver(const QString& socketPath, const QStringList& arguments, qsizetype requestSize, Deadline deadline);

} // namespace InstanceHandOver

} // namespace orvel
