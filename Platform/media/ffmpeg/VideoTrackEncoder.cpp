#include "Platform/media/ffmpeg/VideoTrackEncoder.h"

#include "Platform/media/ffmpeg/EncodingErrors.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace orvel {

namespace {

// Fine enough for any frame rate, and what MP4 players expect.
constexpr AVRational kTimeBase{1, 90000};

} // namespace

Result<std::unique_ptr<VideoTrackEncoder>, MovieWriterError> VideoTrackEncoder::open(
    MovieMuxer& muxer, const VideoTrackSettings& settings)
{
    using Opened = Result<std::unique_ptr<VideoTrackEncoder>, MovieWriterError>;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return Opened::failure({MovieWriterError::Kind::noEncoder, QString::fromLatin1("FFmpeg has no libx264 encoder")});
    // yuv420p halves both sides of the colour planes.
    const int width = settings.encodedSize.width() & ~1;
    const int height = settings.encodedSize.height() & ~1;
    if (width <= 0 || height <= 0)
        return Opened::failure({MovieWriterError::Kind::writeFailed, QString::fromLatin1("the movie has no size")});

    std::unique_ptr<VideoTrackEncoder> track(new VideoTrackEncoder(muxer));
    track->m_encoder = avcodec_alloc_context3(codec);
    AVCodecContext& encoder = *track->m_encoder;
    encoder.width = width;
    encoder.height = height;
    encoder.pix_fmt = AV_PIX_FMT_YUV420P;
    encoder.time_base = kTimeBase;
    encoder.framerate = AVRational{30, 1};
    encoder.color_range = AVCOL_RANGE_MPEG;
    if (muxer.wantsGlobalHeaders())
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "profile", "high", 0);
    av_dict_set_int(&options, "crf", settings.constantRateFactor, 0);
    const int status = avcodec_open2(&encoder, codec, &options);
    av_dict_free(&options);
    if (status < 0)
        return Opened::failure(movieWriterError(status, "opening the H.264 encoder"));

    track->m_stream = muxer.addStream(encoder);
    track->m_frame = av_frame_alloc();
    track->m_packet = av_packet_alloc();
    if (!track->m_stream || !track->m_frame || !track->m_packet)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the video track"));
    track->m_frame->format = encoder.pix_fmt;
    track->m_frame->width = width;
    track->m_frame->height = height;
    if (av_frame_get_buffer(track->m_frame, 0) < 0)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the video track"));
    return Opened::success(std::move(track));
}

VideoTrackEncoder::~VideoTrackEncoder()
{
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_encoder);
}

QSize VideoTrackEncoder::encodedSize() const
{
    return {m_encoder->width, m_encoder->height};
}

void VideoTrackEncoder::encode(const std::uint8_t* pixels, int bytesPerLine, QSize size, AVPixelFormat layout,
                               std::chrono::nanoseconds sinceStart)
{
    const std::uint8_t* const planes[] = {pixels};
    const int lines[] = {bytesPerLine};
    encodePlanes(planes, lines, size, layout, sinceStart);
}

void VideoTrackEncoder::encode(const AVFrame& picture, std::chrono::nanoseconds sinceStart)
{
    encodePlanes(picture.data, picture.linesize, QSize(picture.width, picture.height),
                 static_cast<AVPixelFormat>(picture.format), sinceStart);
}

void VideoTrackEncoder::encodePlanes(const std::uint8_t* const* planes, const int* bytesPerLine, QSize size,
                                     AVPixelFormat layout, std::chrono::nanoseconds sinceStart)
{
    const std::int64_t time = av_rescale_q(sinceStart.count(), AVRational{1, 1000000000}, kTimeBase);
    if (m_lastTime != AV_NOPTS_VALUE && time <= m_lastTime)
        return;
    // The scaler reads one pixel past the end of a row of odd width, into the
    // next row or past the picture: the last column is left out instead, as
    // the movie's even sides leave it out anyway.
    const int readWidth = size.width() > 1 ? size.width() & ~1 : size.width();
    m_scaler = sws_getCachedContext(m_scaler, readWidth, size.height(), layout, m_encoder->width,
                                    m_encoder->height, m_encoder->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still hold the last picture's planes.
    if (!m_scaler || av_frame_make_writable(m_frame) < 0)
        return;
    sws_scale(m_scaler, planes, bytesPerLine, 0, size.height(), m_frame->data, m_frame->linesize);
    m_frame->pts = time;
    m_lastTime = time;
    send(m_frame);
}

void VideoTrackEncoder::flush()
{
    send(nullptr);
}

void VideoTrackEncoder::send(const AVFrame* frame)
{
    m_muxer.encode(frame, *m_encoder, *m_stream, *m_packet);
}

} // namespace orvel
