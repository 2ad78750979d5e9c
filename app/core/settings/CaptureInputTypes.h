/*
 * Defines the choices a capture is made from and, for those that are stored, a table pairing each
 * enumerator with its text in the user defaults, so an enumerator can be renamed without losing
 * stored choices as long as its text stays.
 */
#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

// What the next capture makes.
enum class CaptureModeType { screenshot, screencast, gif };

// The pixel size of screenshots.
enum class ScreenshotSize { medium, large };

// The container of recordings.
enum class VideoFormat { mp4, gif };

enum class VideoQuality { low, medium, high };

// The two kinds of capture device people choose.
enum class CaptureDeviceType { video, audio };

template<>
struct RawValues<CaptureModeType> {
    static constexpr std::array<std::pair<CaptureModeType, std::string_view>, 3> table {{
        {CaptureModeType::screenshot, "screenshot"},
        {CaptureModeType::screencast, "screencast"},
        {CaptureModeType::gif, "gif"},
    }};
};

template<>
struct RawValues<ScreenshotSize> {
    static constexpr std::array<std::pair<ScreenshotSize, std::string_view>, 2> table {{
        {ScreenshotSize::medium, "medium"},
        {ScreenshotSize::large, "large"},
    }};
};

template<>
struct RawValues<VideoFormat> {
    static constexpr std::array<std::pair<VideoFormat, std::string_view>, 2> table {{
        {VideoFormat::mp4, "mp4"},
        {VideoFormat::gif, "gif"},
    }};
};

template<>
struct RawValues<VideoQuality> {
    // The length is written by hand and must equal the number of rows: with 4 here, C++ would fill
    // the spare place with low and an empty text.
    static constexpr std::array<std::pair<VideoQuality, std::string_view>, 3> table {{
        {VideoQuality::low, "low"},
        {VideoQuality::medium, "medium"},
        {VideoQuality::high, "high"},
    }};
};

} // namespace orvel
