#pragma once

#include <chrono>
#include <optional>

namespace orvel {

// The latest moment the program ends once it was asked to (Quit, SIGTERM,
// SIGINT or SIGHUP, the session's end), whatever still runs then. What keeps
// the user's work has a shorter bound of its own (the running recording's
// movie, the uploads' withdrawal) or is written in one step; what the deadline
// cuts off is work a busy machine can stretch to tens of seconds: a thumbnail
// made at the lowest priority, which is made again when the popover needs it,
// or the rewrite of a recording that its own bound gave up on, which the next
// start recovers. The bound counts from the request as it arrives (a signal
// as it is delivered), not from when a busy main thread gets to it.
namespace EndDeadline {

// From the request to the end.
inline constexpr std::chrono::seconds kBound{15};

// Starts the watch that ends the process the bound after the first request.
// Once, before a request can come; later calls change nothing. The line that
// says so goes to the log while one stands.
void prepare(std::chrono::milliseconds bound = kBound);

// A request to end arrived now: the first one fixes the deadline, later ones
// change nothing. Any thread, and a signal handler: it only reads the clock,
// stores the time and wakes the watch.
void requestArrived() noexcept;

// When the first request arrived; none before.
std::optional<std::chrono::steady_clock::time_point> requestedAt();

} // namespace EndDeadline

} // namespace orvel
