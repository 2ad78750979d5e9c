#pragma once

#include <QString>

namespace orvel {

// Milestones on the road from a key press to a finished capture, written to
// the log with the wall-clock time in milliseconds while ORVEL_DEBUG=1, so
// that an outside script can measure how long each step took:
//   "latency <milestone> <ms since the epoch>"
// Costs nothing but an environment lookup when debugging is off.
namespace LatencyMarks {

inline constexpr auto hotKeyPressed = "hotKeyPressed";
inline constexpr auto overlayFirstPaint = "overlayFirstPaint";
inline constexpr auto selectionConfirmed = "selectionConfirmed";
inline constexpr auto imageOnClipboard = "imageOnClipboard";

void mark(const char* milestone);

// The log line of a milestone at a time; what mark() writes.
QString line(const char* milestone, qint64 msecsSinceEpoch);

} // namespace LatencyMarks

} // namespace orvel
