#include "Platform/media/ffmpeg/VideoTrackEncoder.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cstring>

namespace orvel {

namespace {

// Fine enough for any frame rate, and what MP4 players expect.
constexpr AVRational kTimeBase{1, 90000};

// x264's settings for one encoder of the track.
enum class EncoderTuning {
    // As good a picture as the bytes allow: frame threads and a lookahead of
    // ten frames, over which x264 also spends its bits where the picture
    // stays (a screen that is still, text): it holds about twenty frames
    // (its lookahead, its frame threads and theirs) before its first packet.
    lasting,
    // Its first packet after three frames: slice threads and a lookahead as
    // long as the B-frames. A busy machine's encoder that takes in a few
    // frames a second gives its first packet at once, where the lasting
    // settings take seconds; over a whole movie the picture would be 3 dB
    // further from the screen (SSIM) at the same quality setting, or it
    // would take 7 % more bytes for the same picture, and its encoding twice
    // the time.
    quickStart,
};

// An opened encoder for the settings, or the error. Its headers are the
// movie's: the two tunings give the same.
Result<AVCodecContext*, MovieWriterError> openEncoder(MovieMuxer& muxer, const VideoTrackSettings& settings,
                                                     EncoderTuning tuning)
{
    using Opened = Result<AVCodecContext*, MovieWriterError>;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return Opened::failure({MovieWriterError::Kind::noEncoder, QString::fromLatin1("FFmpeg has no libx264 encoder")});
    // yuv420p halves both sides of the colour planes.
    const int width = settings.encodedSize.width() & ~1;
    const int height = settings.encodedSize.height() & ~1;
    if (width <= 0 || height <= 0)
        return Opened::failure({MovieWriterError::Kind::writeFailed, QString::fromLatin1("the movie has no size")});

    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (!encoder)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the H.264 encoder"));
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = kTimeBase;
    encoder->framerate = AVRational{settings.framesPerSecond > 0 ? settings.framesPerSecond : 30, 1};
    encoder->color_range = AVCOL_RANGE_MPEG;
    if (muxer.wantsGlobalHeaders())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "profile", "high", 0);
    av_dict_set_int(&options, "crf", settings.constantRateFactor, 0);
    if (tuning == EncoderTuning::quickStart)
        av_dict_set(&options, "x264-params", "sliced-threads=1:sync-lookahead=0:rc-lookahead=3", 0);
    const int status = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (status < 0) {
        avcodec_free_context(&encoder);
        return Opened::failure(movieWriterError(status, "opening the H.264 encoder"));
    }
    return Opened::success(encoder);
}

bool sameHeaders(const AVCodecContext& one, const AVCodecContext& other)
{
    return one.extradata_size == other.extradata_size
        && (one.extradata_size == 0 || std::memcmp(one.extradata, other.extradata, one.extradata_size) == 0);
}

} // namespace

Result<std::unique_ptr<VideoTrackEncoder>, MovieWriterError> VideoTrackEncoder::open(
    MovieMuxer& muxer, const VideoTrackSettings& settings)
{
    using Opened = Result<std::unique_ptr<VideoTrackEncoder>, MovieWriterError>;
    // A recording's fragments reach the disk as they are done, from the
    // first frames on, so that a kill loses a second or two: it begins with
    // the quick start, and the lasting encoder takes over at a key frame
    // once the first second's fragments are on the disk.
    const bool recording = muxer.layout() == MovieMuxer::Layout::recoverable;
    auto encoder = openEncoder(muxer, settings, recording ? EncoderTuning::quickStart : EncoderTuning::lasting);
    if (encoder.isFailure())
        return Opened::failure(encoder.error());
    std::unique_ptr<VideoTrackEncoder> track(new VideoTrackEncoder(muxer, settings));
    track->m_encoder = encoder.value();
    track->m_quickStart = recording;
    track->m_stream = muxer.addStream(*track->m_encoder);
    track->m_packet = av_packet_alloc();
    if (!track->m_stream || !track->m_packet)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the video track"));
    track->m_converter = track->makeConverter();
    return Opened::success(std::move(track));
}

void VideoTrackEncoder::takeTheLastingEncoder()
{
    m_quickStart = false;
    auto lasting = openEncoder(m_muxer, m_settings, EncoderTuning::lasting);
    // The track's headers were written with the first encoder's: one whose
    // own differ could not follow it, and the first goes on.
    if (lasting.isFailure() || !sameHeaders(*m_encoder, *lasting.value())) {
        LibraryLog::write(LibraryLog::Level::warning, QStringLiteral("movie.encoder"),
                          QStringLiteral("The movie keeps the encoder it began with: %1")
                              .arg(lasting.isFailure() ? lasting.error().detail
                                                       : QStringLiteral("the other's headers differ")));
        if (lasting.isSuccess()) {
            AVCodecContext* unused = lasting.value();
            avcodec_free_context(&unused);
        }
        return;
    }
    // What the first still holds is written before the other's first frame,
    // a key frame.
    send(nullptr);
    avcodec_free_context(&m_encoder);
    m_encoder = lasting.value();
}

VideoTrackEncoder::~VideoTrackEncoder()
{
    av_packet_free(&m_packet);
    avcodec_free_context(&m_encoder);
}

QSize VideoTrackEncoder::encodedSize() const
{
    return {m_encoder->width, m_encoder->height};
}

std::unique_ptr<PictureConverter> VideoTrackEncoder::makeConverter() const
{
    return std::make_unique<PictureConverter>(encodedSize(), m_encoder->pix_fmt);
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
    // Not converted at all when it would be dropped.
    if (!risesPastTheLast(trackTime(sinceStart)))
        return;
    if (const FFmpegFrame picture = m_converter->convert(planes, bytesPerLine, size, layout))
        encodeConverted(*picture, sinceStart);
}

void VideoTrackEncoder::encodeConverted(AVFrame& picture, std::chrono::nanoseconds sinceStart)
{
    const std::int64_t time = trackTime(sinceStart);
    if (!risesPastTheLast(time))
        return;
    // The first fragment holds the first frame alone; the quick start lasts
    // until the next, about a second on, so that it also brings the frames
    // after it to the disk while a busy machine takes them in slowly.
    if (m_quickStart && m_muxer.fragmentsCut() > 1)
        takeTheLastingEncoder();
    picture.pts = time;
    m_lastTime = time;
    send(&picture);
}

std::int64_t VideoTrackEncoder::trackTime(std::chrono::nanoseconds sinceStart) const
{
    return av_rescale_q(sinceStart.count(), AVRational{1, 1000000000}, kTimeBase);
}

bool VideoTrackEncoder::risesPastTheLast(std::int64_t time) const
{
    return m_lastTime == AV_NOPTS_VALUE || time > m_lastTime;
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
