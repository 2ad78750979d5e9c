/*
 * Passes a later start's arguments to the running instance over its socket: connect, send one
 * frame, then wait for the one-byte answer. The three steps share one absolute deadline, so time
 * spent on one is no longer there for the next. The socket never blocks; waiting is done in poll()
 * with the time that is left.
 */
#include "Platform/instance/InstanceHandOver.h"

#include "Platform/instance/InstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <optional>

namespace orvel {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for the events or the deadline passes.
bool waitUntilReady(const UniqueSocket& socket, short events, Clock::time_point deadline)
{
    for (;;) {
        // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not 0, which would end the
        // wait before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{socket.descriptor(), events, 0};
        const int ready = ::poll(&watched, 1, int(left.count()));
        // An error or hang-up also counts as ready; the caller's next send or receive then reports
        // it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Nothing once connected; otherwise how the hand-over ends.
std::optional<InstanceHandOver::Outcome> connectUntil(const UniqueSocket& socket, const QString& path,
                                                      Clock::time_point deadline)
{
    using Outcome = InstanceHandOver::Outcome;
    constexpr std::chrono::milliseconds backlogRetry{10};
    for (;;) {
        switch (InstanceChannel::connectTo(socket, path)) {
        case 0:
            return std::nullopt;
        case EINTR:
            continue;
        // Refused means that the file is there but nobody listens on it; ENOENT means that there
        // is no file.
        case ECONNREFUSED:
        case ENOENT:
            return Outcome::nobodyListens;
        case EAGAIN:
            // The instance's backlog is full: it is there but not taking calls.
            if (Clock::now() + backlogRetry >= deadline)
                return Outcome::unanswered;
            ::poll(nullptr, 0, int(backlogRetry.count()));
            continue;
        default:
            return Outcome::failed;
        }
    }
}

bool sendUntil(const UniqueSocket& socket, const QByteArray& bytes, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // May take only part of the bytes, so the loop goes on from what was sent. MSG_NOSIGNAL
        // turns a closed peer into an error here instead of a SIGPIPE that would end the process.
        const ssize_t written = ::send(socket.descriptor(), bytes.constData() + sent, size_t(bytes.size() - sent),
                                       MSG_NOSIGNAL);
        if (written > 0)
            sent += written;
        else if (written < 0 && errno == EINTR)
            continue;
        else if (written < 0 && errno == EAGAIN && waitUntilReady(socket, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

bool acceptedUntil(const UniqueSocket& socket, Clock::time_point deadline)
{
    for (;;) {
        char reply = 0;
        const ssize_t received = ::recv(socket.descriptor(), &reply, 1, 0);
        // A result of 0 means the instance closed the connection without answering, which falls
        // through to false.
        if (received == 1)
            return reply == InstanceChannel::acceptedReply;
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && errno == EAGAIN && waitUntilReady(socket, POLLIN, deadline))
            continue;
        return false;
    }
}

} // namespace

InstanceHandOver::Outcome InstanceHandOver::handOver(const QString& socketPath, const QStringList& arguments,
                                                     qsizetype requestSize, Deadline deadline)
{
    const UniqueSocket socket = InstanceChannel::makeSocket();
    if (!socket.isValid())
        return Outcome::failed;
    if (const std::optional<Outcome> refused = connectUntil(socket, socketPath, deadline))
        return *refused;
    // Checked only after connecting, so an oversized request with no instance running still yields
    // nobodyListens and not tooLarge.
    if (requestSize > InstanceChannel::maximumArgumentsSize)
        return Outcome::tooLarge;
    const QByteArray frame = InstanceChannel::frame(arguments);
    if (!sendUntil(socket, frame, deadline))
        return Outcome::unanswered;
    return acceptedUntil(socket, deadline) ? Outcome::taken : Outcome::unanswered;
}

} // namespace orvel
