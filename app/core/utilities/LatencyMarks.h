#pragma once

#include <QString>

namespace orvel {

// Milestones on the road from a key press to a finished capture, from the
// record press to the movie's first frame, and from the program's start to
// its tray icon, written to the log with the wall-clock time in milliseconds
// while ORVEL_DEBUG=1, so that an outside script can measure how long each
// step took:
//   "latency <milestone> <ms since the epoch>"
// Costs nothing but an environment lookup when debugging is off.
namespace LatencyMarks {

inline constexpr auto hotKeyPressed = "hotKeyPressed";
// The steps between the key and the overlay's first paint, in their order.
inline constexpr auto screenGrabStarted = "screenGrabStarted";
inline constexpr auto screenGrabDone = "screenGrabDone";
inline constexpr auto frozenPictureReady = "frozenPictureReady";
inline constexpr auto overlayWindowShown = "overlayWindowShown";
inline constexpr auto annotationLayerShown = "annotationLayerShown";
inline constexpr auto bottomToolbarShown = "bottomToolbarShown";
inline constexpr auto companionWindowsShown = "companionWindowsShown";
inline constexpr auto windowLevelsApplied = "windowLevelsApplied";
inline constexpr auto overlayFirstPaint = "overlayFirstPaint";
inline constexpr auto selectionConfirmed = "selectionConfirmed";
inline constexpr auto imageOnClipboard = "imageOnClipboard";

// The steps from the record button (or its key) to the movie's first frame,
// in their order: the press, the countdown's end where one runs, the
// recorder running, the first screen frame handed to the movie writer.
inline constexpr auto recordRequested = "recordRequested";
inline constexpr auto countdownEnded = "countdownEnded";
inline constexpr auto recordingStarted = "recordingStarted";
inline constexpr auto firstFrameInMovie = "firstFrameInMovie";

inline constexpr auto processStarted = "processStarted";
inline constexpr auto mainEntered = "mainEntered";
inline constexpr auto applicationMade = "applicationMade";
inline constexpr auto singleInstanceChecked = "singleInstanceChecked";
inline constexpr auto servicesRegistered = "servicesRegistered";
inline constexpr auto trayIconShown = "trayIconShown";
inline constexpr auto hotKeysRegistered = "hotKeysRegistered";
inline constexpr auto launchFinished = "launchFinished";

// Whether marks are written at all: ORVEL_DEBUG=1.
bool enabled();

void mark(const char* milestone);
// A milestone passed earlier, at the given time: for those passed before the
// log could take them.
void markAt(const char* milestone, qint64 msecsSinceEpoch);

// The log line of a milestone at a time; what mark() writes.
QString line(const char* milestone, qint64 msecsSinceEpoch);

} // namespace LatencyMarks

} // namespace orvel
