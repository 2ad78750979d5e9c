// The entry points of the movie decoding module; see MovieDecoding.h.
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegFrameDecoder.h"
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegMovieInfo.h"

#include "Platform/media/ffmpeg/FFmpegLogRouting.h"
#include "Platform/modules/ModuleObject.h"

using namespace orvel;

// FFmpeg's lines go to the program's log from the module's first call on.
__attribute__((constructor)) static void routeFFmpegLogsOnLoad()
{
    routeFFmpegLogs();
}

extern "C" __attribute__((visibility("default"))) int orvelLiveObjects()
{
    return ModuleObject::liveCount();
}

static_assert(std::is_same_v<decltype(orvelLiveObjects), MovieDecodingModule::LiveObjects>);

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
