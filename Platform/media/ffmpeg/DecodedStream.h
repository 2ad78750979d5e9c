#pragma once

#include "Platform/media/MovieExport.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/media/ffmpeg/FFmpegOwners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

// A stream of a movie with its decoder, and the time on the movie's time line
// of its stamps.
struct DecodedStream {
    AVStream* stream = nullptr;
    FFmpegCodec decoder;

    double seconds(std::int64_t stamp, double movieStart) const
    {
        return static_cast<double>(stamp) * av_q2d(stream->time_base) - movieStart;
    }
};

// Where the movie's time line starts on the container's clock, as FFmpeg's
// program counts it.
inline double movieStartSeconds(const AVFormatContext& input)
{
    return input.start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(input.start_time) / AV_TIME_BASE;
}

// The best stream of the type with its decoder opened; none when the movie
// has no such stream, or, with the error filled in, when it can't be decoded.
inline std::optional<DecodedStream> openDecodedStream(AVFormatContext& input, AVMediaType type, QString& error)
{
    const int index = av_find_best_stream(&input, type, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    DecodedStream opened;
    opened.stream = input.streams[index];
    const AVCodec* codec = avcodec_find_decoder(opened.stream->codecpar->codec_id);
    if (!codec) {
        error = QStringLiteral("FFmpeg has no decoder for the movie's %1")
                    .arg(type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("pictures") : QStringLiteral("sound"));
        return std::nullopt;
    }
    opened.decoder.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(opened.decoder.get(), opened.stream->codecpar);
    opened.decoder->pkt_timebase = opened.stream->time_base;
    // As many threads as the machine has: decoding keeps up with an encoder
    // or with the movie's own pace.
    opened.decoder->thread_count = 0;
    if (const int status = avcodec_open2(opened.decoder.get(), codec, nullptr); status < 0) {
        error = QStringLiteral("Error opening the decoder: %1").arg(ffmpegErrorText(status));
        return std::nullopt;
    }
    return opened;
}

// The samples of a decoded sound frame that start at the time and lie inside
// the range.
struct SamplesInRange {
    int first = 0;
    int count = 0;
    // Where the first sample kept lies on the movie's time line.
    double seconds = 0;
};

inline SamplesInRange samplesInRange(const AVFrame& frame, double time, MovieTimeRange range)
{
    const int rate = frame.sample_rate;
    if (rate <= 0 || frame.nb_samples <= 0)
        return {};
    const auto skipped = static_cast<int>(
        std::clamp<std::int64_t>(std::llround((range.startSeconds - time) * rate), 0, frame.nb_samples));
    const auto wanted = static_cast<int>(
        std::clamp<std::int64_t>(std::llround((range.endSeconds - time) * rate), 0, frame.nb_samples));
    if (wanted <= skipped)
        return {};
    return {skipped, wanted - skipped, time + static_cast<double>(skipped) / rate};
}

// The frame's planes (one for interleaved samples), each from the sample.
inline std::vector<const std::uint8_t*> samplePlanes(const AVFrame& frame, int firstSample)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const int bytesPerSample = av_get_bytes_per_sample(format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    std::vector<const std::uint8_t*> planes(planar ? static_cast<std::size_t>(channels) : 1);
    for (std::size_t plane = 0; plane < planes.size(); ++plane)
        planes[plane] = frame.extended_data[plane] + firstSample * bytesPerSample * (planar ? 1 : channels);
    return planes;
}

} // namespace orvel
