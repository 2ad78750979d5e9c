#pragma once

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include <memory>

namespace orvel {

// A decoder of the file's video with FFmpeg; none when the file has no video
// stream that FFmpeg can decode.
std::unique_ptr<MovieFrameDecoder> openFFmpegFrameDecoder(const char* filePath);

} // namespace orvel
