#include "Platform/media/ffmpeg/VideoTrackEncoder.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <sched.h>
#include <utility>

namespace orvel {

namespace {

// Fine enough for any frame rate, and what MP4 players expect.
constexpr AVRational kTimeBase{1, 90000};

// x264's threads for a recording. Its own count, one and a half a
// processor, each holding pictures of its own and of the lookahead (about
// 25 MB a thread at 1920 x 1080), held half a gigabyte on eight processors
// for a pace no recording needs: four keep up with the screen at a third of
// the memory, and spend less of the processors' time on their hand-offs.
// An export takes every thread x264 would.
int recordingEncoderThreads()
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    const int usable = sched_getaffinity(0, sizeof processors, &processors) == 0 ? CPU_COUNT(&processors) : 1;
    return std::clamp(usable * 3 / 2, 1, 4);
}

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
    if (muxer.layout() == MovieMuxer::Layout::recoverable && tuning != EncoderTuning::quickStart)
        encoder->thread_count = recordingEncoderThreads();
    if (muxer.wantsGlobalHeaders())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", tuning == EncoderTuning::hurried ? "superfast" : "veryfast", 0);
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
    // first frame on, so that a kill loses a second or two: its first frame
    // goes through the quick start, and the lasting encoder takes over.
    const bool recording = muxer.layout() == MovieMuxer::Layout::recoverable;
    auto encoder = openEncoder(muxer, settings, recording ? EncoderTuning::quickStart : EncoderTuning::lasting);
    if (encoder.isFailure())
        return Opened::failure(encoder.error());
    std::unique_ptr<VideoTrackEncoder> track(new VideoTrackEncoder(muxer, settings));
    track->m_encoder = encoder.value();
    track->m_quickStart = recording;
    track->m_tuning = recording ? EncoderTuning::quickStart : EncoderTuning::lasting;
    track->m_stream = muxer.addStream(*track->m_encoder);
    track->m_packet = av_packet_alloc();
    if (!track->m_stream || !track->m_packet)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the video track"));
    track->m_converter = track->makeConverter();
    return Opened::success(std::move(track));
}

void VideoTrackEncoder::takeTheLastingEncoder(AVFrame& firstPicture)
{
    // The quick start's one frame goes to the disk now, with the first
    // fragment.
    send(nullptr);
    m_muxer.writeHeldFrameForItsSuccessor(*m_encoder);
    // Another quick start follows it when the lasting encoder cannot.
    if (!takeOver(EncoderTuning::lasting) && !takeOver(EncoderTuning::quickStart))
        return;
    // Its first key frame is the first picture again, which takes the quick
    // start's place in the finished movie: a second key frame a moment on
    // would cost a whole picture's bytes (a fifth of a megabyte for a page of
    // text) for nothing. The quick start's stays in the unfinished file
    // alone, for a recording cut off before the lasting encoder's first
    // packet.
    send(&firstPicture);
    m_pictureGivenAgain = true;
}

bool VideoTrackEncoder::takeOver(EncoderTuning tuning)
{
    // The track's headers were written with the first encoder's: one whose
    // own differ could not follow it.
    auto next = openEncoder(m_muxer, m_settings, tuning);
    if (next.isFailure() || !sameHeaders(*m_encoder, *next.value())) {
        LibraryLog::write(LibraryLog::Level::warning, QStringLiteral("movie.encoder"),
                          QStringLiteral("The movie's encoder keeps its settings: %1")
                              .arg(next.isFailure() ? next.error().detail : QStringLiteral("the other's headers differ")));
        if (next.isSuccess()) {
            AVCodecContext* unused = next.value();
            avcodec_free_context(&unused);
        }
        return false;
    }
    // What the one before still holds is written before the next one's first
    // frame, a key frame.
    send(nullptr);
    avcodec_free_context(&m_encoder);
    m_encoder = next.value();
    m_tuning = tuning;
    return true;
}

void VideoTrackEncoder::keepUpWith(double backlogFullness, std::chrono::nanoseconds sinceStart)
{
    // Past a third of what may wait (see EncodingBacklog.h), the quicker
    // settings take over, well before a frame is left out: the change itself
    // holds the encoder while it drains the one before and opens the next,
    // a second or more on a busy machine, and the frames of that time must
    // still find room. Counted in time alone, a second of three, a full
    // screen's frames, whose memory fills the bound in about a second, found
    // it full as the change began, and what came during it was left out.
    // The lasting settings come back once the encoder has kept up for a
    // while, each change at the cost of a key frame.
    constexpr double kBehind = 1.0 / 3;
    // A frame or two waiting, as an encoder that keeps up has.
    constexpr double kKeptUpWith = 1.0 / 30;
    constexpr std::chrono::seconds kKeptUp{5};
    if (m_quickStart)
        return;
    if (backlogFullness >= kBehind) {
        m_keptUpSince.reset();
        if (m_tuning == EncoderTuning::lasting)
            takeOver(EncoderTuning::hurried);
        return;
    }
    if (m_tuning != EncoderTuning::hurried || backlogFullness > kKeptUpWith)
        return;
    if (!m_keptUpSince)
        m_keptUpSince = sinceStart;
    else if (sinceStart - *m_keptUpSince >= kKeptUp && takeOver(EncoderTuning::lasting))
        m_keptUpSince.reset();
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
    picture.pts = time;
    m_lastTime = time;
    send(&picture);
    if (std::exchange(m_quickStart, false))
        takeTheLastingEncoder(picture);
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
