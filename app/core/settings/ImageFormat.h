#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

// The file format of screenshots, stored as "PNG" or "JPEG".
enum class ImageFormat { png, jpeg };

template<>
struct RawValues<ImageFormat> {
    static constexpr std::array<std::pair<ImageFormat, std::string_view>, 2> table {{
        {ImageFormat::png, "PNG"},
        {ImageFormat::jpeg, "JPEG"},
    }};
};

namespace ImageFormats {

// "PNG" or "png" give png, "JPEG" or "jpeg" give jpeg; any other text
// (also "Jpeg") gives png.
inline ImageFormat fromString(const QString& text)
{
    if (text == QLatin1StringView("JPEG") || text == QLatin1StringView("jpeg"))
        return ImageFormat::jpeg;
    return ImageFormat::png;
}

} // namespace ImageFormats

} // namespace orvel
