/*
 * Names the places where the capture choices are kept: code passes the enumerator around, and the
 * table turns it into the text under which the value is stored.
 */
#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

// The user-defaults keys of the capture-input settings; the raw value is the
// key.
enum class CaptureSettingKey {
    captureModeType,
    // Holds a ScreenshotSize text such as "large", not a compression level; that one is under
    // jpegQuality.
    screenshotQuality,
    videoInput,
    audioInput,
    videoFormat,
    videoQuality,
    imageFormat,
    jpegQuality,
    gifFPS,
    gifDownscale,
};

template<>
struct RawValues<CaptureSettingKey> {
    // If a text here changes, values already stored under the old text are no longer found.
    static constexpr std::array<std::pair<CaptureSettingKey, std::string_view>, 10> table {{
        {CaptureSettingKey::captureModeType, "captureModeType"},
        {CaptureSettingKey::screenshotQuality, "screenshotQuality"},
        {CaptureSettingKey::videoInput, "videoInput"},
        {CaptureSettingKey::audioInput, "audioInput"},
        {CaptureSettingKey::videoFormat, "videoFormat"},
        {CaptureSettingKey::videoQuality, "videoQuality"},
        {CaptureSettingKey::imageFormat, "imageFormat"},
        {CaptureSettingKey::jpegQuality, "jpegQuality"},
        {CaptureSettingKey::gifFPS, "gifFPS"},
        {CaptureSettingKey::gifDownscale, "gifDownscale"},
    }};
};

} // namespace orvel
