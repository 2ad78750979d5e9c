// The entry points of the movie decoding module; see MovieDecoding.h.
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegFrameDecoder.h"
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegMovieInfo.h"

using namespace orvel;

extern "C" __attribute__((visibility("default"))) bool orvelReadMovieInfo(const char* filePath, MovieInfo* info)
{
    std::optional<MovieInfo> read = readMovieInfo(filePath);
    if (!read)
        return false;
    *info = std::move(*read);
    return true;
}

extern "C" __attribute__((visibility("default"))) MovieFrameDecoder* orvelOpenMovieFrames(const char* filePath)
{
    return openFFmpegFrameDecoder(filePath).release();
}
