// The entry points of the movie playback module; see MoviePlayer.h.
#include "Platform/media/MoviePlayer.h"
#include "Platform/media/ffmpeg/FFmpegLogRouting.h"
#include "Platform/media/playback/FFmpegMoviePlayer.h"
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

extern "C" __attribute__((visibility("default"))) MoviePlayer* orvelOpenMoviePlayer(const QString& path, QString* error)
{
    return FFmpegMoviePlayer::open(path, *error).release();
}

static_assert(std::is_same_v<decltype(orvelOpenMoviePlayer), MoviePlaybackModule::OpenPlayer>);
