#pragma once

#include <chrono>

namespace orvel {

// The latest moment the program ends once it was asked to (Quit, SIGTERM,
// SIGINT or SIGHUP, the session's end), whatever still runs then. What keeps
// the user's work has a shorter bound of its own (the running recording's
// movie, the uploads' withdrawal) or is written in one step; what the deadline
// cuts off is work a busy machine can stretch to tens of seconds: a thumbnail
// made at the lowest priority, which is made again when the popover needs it,
// or the rewrite of a recording that its own bound gave up on, which the next
// start recovers.
namespace EndDeadline {

// From the request to the end.
inline constexpr std::chrono::seconds kBound{15};

// Ends the process after the bound unless it has ended by then. Once only;
// later calls keep the first deadline. Any thread.
void arm(std::chrono::milliseconds bound = kBound);

} // namespace EndDeadline

} // namespace orvel
