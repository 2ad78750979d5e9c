#pragma once

#include <QLatin1StringView>

namespace orvel::CaptureWindowTitles {

// The capture scene's windows are frameless, so nobody reads their titles;
// the titles name them for programs that look at the desktop's window list
// (the end-to-end tests, the latency benchmark), which could otherwise tell
// them apart only by their sizes.
inline constexpr QLatin1StringView overlay("Orvel Capture Overlay");
inline constexpr QLatin1StringView bottomToolbar("Orvel Capture Toolbar");
inline constexpr QLatin1StringView verticalToolbar("Orvel Capture Vertical Toolbar");
inline constexpr QLatin1StringView header("Orvel Capture Header");

} // namespace orvel::CaptureWindowTitles
