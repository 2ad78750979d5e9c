/*
 * Opens a movie with FFmpeg and picks single pictures out of its video by time. The opening
 * function fills the decoder's members step by step and hands it out only once the codec is open,
 * so the methods rely on format, codec and stream being set. Each picture request turns seconds
 * into stream time, seeks back to a keyframe and decodes forward from there. The read position and
 * codec state are shared between requests, which is why they can't run at the same time.
 */
#include "OrvelShared/foundation/extensions/ffmpeg/FFmpegFrameDecoder.h"

#include "Platform/media/ffmpeg/FramePictures.h"
#include "Platform/media/ffmpeg/LocalMovieInput.h"
#include "Platform/modules/ModuleObject.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using FramePointer = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPointer = std::unique_ptr<AVPacket, PacketFreer>;

// Decodes the pictures of the file's best video stream with FFmpeg.
class FFmpegFrameDecoder final : public MovieFrameDecoder {
public:
    std::optional<double> durationSeconds() const override
    {
        // The container's duration counts in AV_TIME_BASE units, so 2500000 is 2.5 seconds; the
        // stream's own duration, in its time base, is the fallback.
        if (format->duration != AV_NOPTS_VALUE)
            return double(format->duration) / AV_TIME_BASE;
        if (stream->duration != AV_NOPTS_VALUE)
            return double(stream->duration) * av_q2d(stream->time_base);
        return std::nullopt;
    }

    std::optional<QImage> frame(double seconds, const QSize& fitting) override
    {
        // Negative times ask for the first picture; a time past the end gives the last one
        // decoded.
        const FramePointer decoded = decodeFrame(timestamp(std::max(seconds, 0.0)));
        if (!decoded)
            return std::nullopt;
        return FramePictures::picture(*decoded, fitting, turns);
    }

    // Members are destroyed in reverse order: the codec goes first, then the format, and the live
    // count falls only after both.
    ModuleObject counted;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    // Owned by the format and valid only as long as it is.
    AVStream* stream = nullptr;
    int turns = 0;

private:
    int64_t timestamp(double seconds) const
    {
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        // Streams need not start at 0: with a time base of 1/1024 and a start of 512, 2.5 seconds
        // become 512 + 2560 = 3072.
        return start + int64_t(std::floor(seconds / av_q2d(stream->time_base)));
    }

    // Decodes from the keyframe before the target up to the frame shown at it.
    FramePointer decodeFrame(int64_t target)
    {
        // Later pictures build on the keyframe, so the seek must land at or before the target;
        // when it fails, decoding starts over from timestamp 0.
        if (av_seek_frame(format.get(), stream->index, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format.get(), stream->index, 0, AVSEEK_FLAG_BACKWARD);
        // Drops pictures left from the previous request and ends a drained state, in which the
        // codec would take no more packets.
        avcodec_flush_buffers(codec.get());

        FramePointer shown;
        FramePointer decoded(av_frame_alloc());
        PacketPointer packet(av_packet_alloc());
        bool draining = false;
        for (;;) {
            const int received = avcodec_receive_frame(codec.get(), decoded.get());
            if (received == AVERROR(EAGAIN)) {
                // The decoder wants more input, but the file has none left; going on would loop
                // forever.
                if (draining)
                    return shown;
                draining = !sendNextPacket(*packet);
                continue;
            }
            if (received < 0)
                return shown;
            const int64_t start = decoded->best_effort_timestamp;
            // A picture stays on screen until the next one starts: with pictures at 0, 512 and
            // 1024 and a target of 700, the one at 1024 ends the search and 512 is returned. The
            // first picture is kept even when it starts after the target.
            if (shown && start != AV_NOPTS_VALUE && start > target)
                return shown;
            // The clone holds its own reference to the picture data, so releasing the decoded
            // frame for reuse leaves it intact.
            shown.reset(av_frame_clone(decoded.get()));
            av_frame_unref(decoded.get());
            // An exact match needs no look at the following picture.
            if (start == target)
                return shown;
        }
    }

    // Hands the next packet of the video stream to the decoder, or, at the end
    // of the file, tells it that no more will come.
    bool sendNextPacket(AVPacket& packet)
    {
        // Packets of other streams, such as audio, are read past and released.
        while (av_read_frame(format.get(), &packet) >= 0) {
            const bool ours = packet.stream_index == stream->index;
            if (ours)
                avcodec_send_packet(codec.get(), &packet);
            av_packet_unref(&packet);
            if (ours)
                return true;
        }
        // A null packet starts draining: the codec then gives out the pictures it still holds back
        // and reports the end after the last.
        avcodec_send_packet(codec.get(), nullptr);
        return false;
    }
};

} // namespace

std::unique_ptr<MovieFrameDecoder> openFFmpegFrameDecoder(const char* filePath)
{
    auto decoder = std::make_unique<FFmpegFrameDecoder>();
    AVFormatContext* opened = nullptr;
    if (openLocalMovie(&opened, filePath) < 0)
        return nullptr;
    // From here on the decoder owns the open file, so every later failure closes it on return.
    decoder->format.reset(opened);
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return nullptr;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return nullptr;
    decoder->stream = opened->streams[index];
    decoder->turns = FramePictures::quarterTurns(*decoder->stream);
    decoder->codec.reset(avcodec_alloc_context3(codec));
    if (!decoder->codec || avcodec_parameters_to_context(decoder->codec.get(), decoder->stream->codecpar) < 0
        || avcodec_open2(decoder->codec.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

} // namespace orvel
