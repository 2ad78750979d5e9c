#include "Platform/media/ffmpeg/FFmpegMovieWriter.h"

#include "Platform/logging/LibraryLog.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <memory>
#include <utility>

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
    writer->m_appendedFrames = writer->m_video->makeConverter();
    writer->m_frameInterval = std::chrono::nanoseconds(std::chrono::seconds(1)) / std::max(video.framesPerSecond, 1);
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
    return m_videoBacklog.hasRoomFor(m_frameInterval, m_appendedFrames->pictureBytes());
}

bool FFmpegMovieWriter::isReadyForMoreAudio() const
{
    return m_audio && m_audioBacklog.hasRoomFor({}, 0);
}

void FFmpegMovieWriter::appendVideo(VideoFrame frame)
{
    if (frame.image.isNull())
        return;
    std::shared_ptr<AVFrame> picture;
    qsizetype bytes = 0;
    {
        const std::lock_guard lock(m_appendedFramesMutex);
        // A screen read late hands its last picture over again for the ticks
        // it missed: the picture converted once is encoded again, and holds no
        // more memory for it. Counted as a new picture, the repeats of a
        // stalled reading filled the backlog's memory with copies that are not
        // there, and the frames after them were left out.
        const bool handedOverAgain = m_lastPicture && frame.image.cacheKey() == m_lastPictureKey;
        bytes = handedOverAgain ? 0 : m_appendedFrames->pictureBytes();
        if (!m_videoBacklog.enter(m_frameInterval, bytes))
            return;
        if (!handedOverAgain) {
            // Shared, as the work it goes with is copied; its own deleter
            // keeps the module's symbols to itself.
            m_lastPicture = std::shared_ptr<AVFrame>(convertedAnew(frame.image).release(), FFmpegFrameFreer{});
            m_lastPictureKey = frame.image.cacheKey();
        }
        picture = m_lastPicture;
    }
    m_thread.post([this, picture, time = frame.presentationTime, bytes] {
        m_videoBacklog.leave(m_frameInterval, bytes);
        if (picture)
            encode(*picture, time);
    });
}

void FFmpegMovieWriter::appendAudio(AudioBuffer buffer)
{
    const std::chrono::nanoseconds length = buffer.length();
    const qsizetype bytes = buffer.samples.size();
    if (!m_audio || !m_audioBacklog.enter(length, bytes))
        return;
    m_thread.post([this, buffer = std::move(buffer), length, bytes] {
        m_audioBacklog.leave(length, bytes);
        encode(buffer);
    });
}

FFmpegFrame FFmpegMovieWriter::convertedAnew(QImage image)
{
    // Every 32-bit layout of Qt's lies in memory as blue, green, red, alpha.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    const std::uint8_t* const planes[] = {image.constBits()};
    const int bytesPerLine[] = {static_cast<int>(image.bytesPerLine())};
    // Read as BGRA, whose alpha a movie's pictures leave out as they would an
    // unused byte: the scaler reads that layout with vector code, and an
    // unused byte with plain code, a fifth slower for the same result.
    return m_appendedFrames->convert(planes, bytesPerLine, image.size(), AV_PIX_FMT_BGRA);
}

void FFmpegMovieWriter::encode(AVFrame& picture, HostTime presentationTime)
{
    if (m_finished || !m_sessionStart || presentationTime < *m_sessionStart)
        return;
    m_video->keepUpWith(m_videoBacklog.fullness(), presentationTime - *m_sessionStart);
    m_video->encodeConverted(picture, presentationTime - *m_sessionStart);
    tellWritingFailure();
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

void FFmpegMovieWriter::whenWritingFails(std::function<void(MovieWriterError)> failed)
{
    m_thread.post([this, failed = std::move(failed)] { m_whenWritingFails = failed; });
}

void FFmpegMovieWriter::tellWritingFailure()
{
    if (m_whenWritingFails && m_muxer->error())
        std::exchange(m_whenWritingFails, {})(*m_muxer->error());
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
    logWhatWasLeftOut(frames);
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

// A movie with frames left out plays jerkily, and one with sound left out
// has gaps: the log says how much, and why, with the frames the movie holds.
void FFmpegMovieWriter::logWhatWasLeftOut(std::int64_t framesHeld) const
{
    const int frames = m_videoBacklog.refused();
    const int buffers = m_audioBacklog.refused();
    if (frames == 0 && buffers == 0)
        return;
    LibraryLog::write(LibraryLog::Level::warning, QString::fromLatin1("movie.leftOut"),
        QStringLiteral("The movie holds %1 frames: it left out %2 of %3 frames and %4 of %5 sound buffers, which "
                       "came while the encoder was behind, as a busy machine makes it")
            .arg(framesHeld)
            .arg(frames)
            .arg(m_videoBacklog.offered())
            .arg(buffers)
            .arg(m_audioBacklog.offered()));
}

} // namespace orvel
