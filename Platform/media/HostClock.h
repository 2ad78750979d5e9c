#pragma once

#include <chrono>

namespace orvel {

// The one clock of a recording: screen frames and microphone buffers are both
// stamped with it, so their times can be compared and retimed together.
// CLOCK_MONOTONIC, in nanoseconds; it never jumps with the wall clock.
using HostTime = std::chrono::nanoseconds;

inline HostTime hostClockNow()
{
    return std::chrono::duration_cast<HostTime>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace orvel
