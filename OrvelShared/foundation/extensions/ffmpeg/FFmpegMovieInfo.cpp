/*
 * Turns what FFmpeg finds in a movie file into a MovieInfo. The file is opened and its streams
 * probed, then each stream becomes one track in the container's order, with helpers converting its
 * type, duration and display matrix. The file is closed again on every path out, and the result
 * holds no pointer into FFmpeg's data.
 */
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegMovieInfo.h"

#include "Platform/media/ffmpeg/LocalMovieInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cstring>
#include <memory>

namespace orvel {

namespace {

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;

MovieTrack::MediaType mediaType(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return MovieTrack::MediaType::video;
    case AVMEDIA_TYPE_AUDIO:
        return MovieTrack::MediaType::audio;
    default:
        return MovieTrack::MediaType::other;
    }
}

std::optional<MediaTime> streamDuration(const AVStream& stream)
{
    // The denominator becomes the time scale, so it has to be positive.
    if (stream.duration == AV_NOPTS_VALUE || stream.time_base.den <= 0)
        return std::nullopt;
    // Stays a whole fraction instead of rounded seconds: 90 ticks at 1001/30000 give 90090/30000,
    // which is 3.003 seconds.
    return MediaTime{stream.duration * stream.time_base.num, stream.time_base.den};
}

// The display matrix holds a, b, u, c, d, v, x, y, w with a to d, x and y in
// 16.16 fixed point, laid out like the affine transforms of the toolkit.
QTransform preferredTransform(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // A stream without a complete matrix of nine values is shown as stored, with the identity.
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    int32_t matrix[9];
    // Copied out because the side data is plain bytes, not an array of int32_t.
    std::memcpy(matrix, data, sizeof(matrix));
    // In 16.16 fixed point 65536 stands for 1.0 and -65536 for -1.0.
    const auto fixed = [](int32_t value) { return double(value) / 65536.0; };
    // Indices 2, 5 and 8 (u, v, w) are left out, as an affine transform has no use for them.
    return QTransform(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]),
                      fixed(matrix[6]), fixed(matrix[7]));
}

} // namespace

std::optional<MovieInfo> readMovieInfo(const char* filePath)
{
    AVFormatContext* opened = nullptr;
    if (openLocalMovie(&opened, filePath) < 0)
        return std::nullopt;
    const FormatContext context(opened);
    // Some containers leave stream facts out of their header; this reads some packets to fill them
    // in.
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;

    MovieInfo info;
    if (context->duration != AV_NOPTS_VALUE)
        info.duration = MediaTime{context->duration, AV_TIME_BASE};
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream& stream = *context->streams[index];
        info.tracks.push_back(MovieTrack{
            stream.id,
            mediaType(stream.codecpar->codec_type),
            streamDuration(stream),
            preferredTransform(stream),
            QSize(stream.codecpar->width, stream.codecpar->height),
        });
    }
    return info;
}

} // namespace orvel
