#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace orvel {

// The containers of the movies Orvel records and reads: MP4 and MOV, which
// FFmpeg reads with one demuxer.
inline constexpr const char* kMovieDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";

// Opens a movie file for reading, as FFmpeg's avformat_open_input does with
// its status, but only ever as a local file and only in the containers Orvel
// reads: a file named like a movie that is really a playlist or a list of
// other files would otherwise lead FFmpeg to the network or to other files.
// The context may come allocated, with its interrupt callback set.
inline int openLocalMovie(AVFormatContext** context, const char* path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kMovieDemuxers, 0);
    // A name that looks like a protocol stays a name.
    const std::string url = std::string("file:") + path;
    const int status = avformat_open_input(context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    return status;
}

} // namespace orvel
