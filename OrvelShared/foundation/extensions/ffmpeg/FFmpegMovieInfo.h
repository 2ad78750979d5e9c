#pragma once

#include "OrvelShared/foundation/extensions/MovieInfo.h"

#include <optional>

namespace orvel {

// Reads the container header of the file with FFmpeg; absent when it is no
// movie that FFmpeg can open.
std::optional<MovieInfo> readMovieInfo(const char* filePath);

} // namespace orvel
