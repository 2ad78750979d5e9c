#include "Platform/media/ffmpeg/FFmpegMovieWriter.h"

namespace orvel {

Result<std::unique_ptr<MovieWriter>, MovieWriterError> FFmpegMovieWriter::open(
    const QString& path, const VideoTrackSettings& video, const std::optional<AudioTrackSettings>& audio)
{
    using Opened = Result<std::unique_ptr<MovieWriter>, MovieWriterError>;
    std::unique_ptr<FFmpegMovieWriter> writer(new FFmpegMovieWriter);
    auto muxer = MovieMuxer::create(path, MovieMuxer::Layout::recoverable);
    if (muxer.isFailure())
        return Opened::failure(muxer.error());
    writer->m_muxer = std::move(muxer).value();

    auto videoTrack = VideoTrackEncoder::open(*writer->m_muxer, video);
    if (videoTrack.isFailure()) {
        writer->m_muxer->discard();
        return Opened::failure(videoTrack.error());
    }
    writer->m_video = std::move(videoTrack).value();
    if (audio) {
        auto audioTrack = AudioTrackEncoder::open(*writer->m_muxer, *audio);
        if (audioTrack.isFailure()) {
            writer->m_muxer->discard();
            return Opened::failure(audioTrack.error());
        }
        writer->m_audio = std::move(audioTrack).value();
    }
    if (auto header = writer->m_muxer->writeHeader(); header.isFailure()) {
        writer->m_muxer->discard();
        return Opened::failure(header.error());
    }
    return Opened::success(std::move(writer));
}

FFmpegMovieWriter::~FFmpegMovieWriter()
{
    // A movie never finished is left to its recovery.
    auto abandonUnfinished = [this] {
        if (m_muxer && !m_finished)
            m_muxer->abandon();
    };
    if (m_thread.isCurrent())
        abandonUnfinished();
    else
        m_thread.post(abandonUnfinished);
}

void FFmpegMovieWriter::startSession(HostTime at)
{
    m_thread.post([this, at] { m_sessionStart = at; });
}

bool FFmpegMovieWriter::isReadyForMoreVideo() const
{
    return m_videoQueued.load() < kVideoQueueLength;
}

bool FFmpegMovieWriter::isReadyForMoreAudio() const
{
    return m_audio && m_audioQueued.load() < kAudioQueueLength;
}

void FFmpegMovieWriter::appendVideo(VideoFrame frame)
{
    if (!isReadyForMoreVideo())
        return;
    ++m_videoQueued;
    m_thread.post([this, frame = std::move(frame)] {
        encode(frame);
        --m_videoQueued;
    });
}

void FFmpegMovieWriter::appendAudio(AudioBuffer buffer)
{
    if (!isReadyForMoreAudio())
        return;
    ++m_audioQueued;
    m_thread.post([this, buffer = std::move(buffer)] {
        encode(buffer);
        --m_audioQueued;
    });
}

void FFmpegMovieWriter::encode(const VideoFrame& frame)
{
    if (m_finished || !m_sessionStart || frame.presentationTime < *m_sessionStart || frame.image.isNull())
        return;
    QImage image = frame.image;
    // Every 32-bit layout of Qt's lies in memory as blue, green, red, alpha.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    m_video->encode(image.constBits(), static_cast<int>(image.bytesPerLine()), image.size(), AV_PIX_FMT_BGR0,
                    frame.presentationTime - *m_sessionStart);
}

void FFmpegMovieWriter::encode(const AudioBuffer& buffer)
{
    if (m_finished || !m_sessionStart || buffer.presentationTime < *m_sessionStart || buffer.channels <= 0)
        return;
    const auto* samples = reinterpret_cast<const std::uint8_t*>(buffer.samples.constData());
    const int count = static_cast<int>(buffer.samples.size() / (static_cast<qsizetype>(sizeof(float)) * buffer.channels));
    m_audio->append(&samples, count, AV_SAMPLE_FMT_FLT, buffer.sampleRate, buffer.channels,
                    buffer.presentationTime - *m_sessionStart);
}

void FFmpegMovieWriter::finish(HostTime endOfSession,
                               std::function<void(Result<void, MovieWriterError>)> completion)
{
    m_thread.post([this, endOfSession, completion = std::move(completion)] {
        if (m_finished)
            return;
        Result<void, MovieWriterError> result = finishOnThread(endOfSession);
        completion(std::move(result));
    });
}

Result<void, MovieWriterError> FFmpegMovieWriter::finishOnThread(HostTime endOfSession)
{
    m_finished = true;
    const std::chrono::nanoseconds length = m_sessionStart ? endOfSession - *m_sessionStart : HostTime{};
    m_video->flush();
    if (m_audio)
        m_audio->finish(length);
    const std::int64_t frames = m_video->framesWritten();
    Result<void, MovieWriterError> written = m_muxer->finish();
    if (written.isFailure())
        return written;
    if (frames == 0) {
        m_muxer->discard();
        return Result<void, MovieWriterError>::failure(
            {MovieWriterError::Kind::nothingRecorded, QString::fromLatin1("no video frame was written")});
    }
    return written;
}

} // namespace orvel
