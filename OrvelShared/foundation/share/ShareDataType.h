#pragma once

#include <array>

namespace orvel {

// The kinds of shared data the intake takes.
enum class ShareDataType { image, movie, fileURL };

inline constexpr std::array supportedDataTypes{ShareDataType::image, ShareDataType::movie, ShareDataType::fileURL};

} // namespace orvel
