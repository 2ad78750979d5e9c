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
    // An instance is there but gave no answer in time.
    unanswered,
    // The socket could not be tried at all.
    failed,
};

struct Timeouts {
    // For a connection the instance's full backlog keeps waiting.
    std::chrono::milliseconds connect{1000};
    // For sending the frame, and again for the answer.
    std::chrono::milliseconds reply{3000};
};

Outcome handOver(const QString& socketPath, const QStringList& arguments, const Timeouts& timeouts);

} // namespace InstanceHandOver

} // namespace orvel
