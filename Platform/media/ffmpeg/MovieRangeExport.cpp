/*
 * Cuts a time range out of a movie by decoding and encoding it again on a detached thread. Control
 * goes from start through run and execute to transcode, which reads the source packet by packet,
 * decodes each in its stream's decoder and passes what falls inside the range to the tracks of one
 * muxer. The tracks have to be opened before the muxer's header is written and drained before its
 * trailer. Caller and worker meet in two atomics, the cancel flag and the progress, while an error
 * text filled in by transcode reaches the completion inside the result.
 */
#include "Platform/media/ffmpeg/MovieRangeExport.h"

#include "Platform/media/ffmpeg/AudioTrackEncoder.h"
#include "Platform/media/ffmpeg/DecodedStream.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/media/ffmpeg/FFmpegOwners.h"
#include "Platform/media/ffmpeg/LocalMovieInput.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"
#include "Platform/media/ffmpeg/VideoTrackEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {

namespace {

// Closer to the range's edges than this, a frame counts as on them: stamps
// in a stream's own time base seldom give whole seconds exactly.
constexpr double kEdgeTolerance = 1e-6;

// What x264 is asked for: a picture that looks like the source's.
constexpr int kConstantRateFactor = 18;

// The movie's tracks carry at most two channels.
constexpr int kMaximumChannels = 2;

QString errorText(int averror, const char* doing)
{
    return QStringLiteral("Error %1: %2").arg(QLatin1String(doing), ffmpegErrorText(averror));
}

std::chrono::nanoseconds nanoseconds(double seconds)
{
    // Rounded, not truncated, so that a product just below a whole nanosecond doesn't lose one.
    return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}


// A hidden name beside the destination, for the file while it is written.
QString partialPath(const QString& destinationPath)
{
    // For /films/clip.mp4 this gives /films/.clip.mp4.partial: the same directory, so the later
    // rename doesn't have to cross file systems.
    const QFileInfo destination(destinationPath);
    return destination.dir().filePath(QLatin1Char('.') + destination.fileName() + QStringLiteral(".partial"));
}

} // namespace

std::shared_ptr<MovieExport> MovieRangeExport::start(const QString& sourcePath, const QString& destinationPath,
                                                     MovieTimeRange range,
                                                     std::function<void(const MovieExportResult&)> completion)
{
    std::shared_ptr<MovieRangeExport> running(
        new MovieRangeExport(sourcePath, destinationPath, range, std::move(completion)));
    // The thread's own reference keeps the export alive until run returns, even if the caller
    // drops the returned pointer at once. The completion is therefore called on this thread, not
    // the caller's.
    std::thread([running] { running->run(); }).detach();
    return running;
}

MovieRangeExport::MovieRangeExport(QString sourcePath, QString destinationPath, MovieTimeRange range,
                                   std::function<void(const MovieExportResult&)> completion)
    : m_sourcePath(std::move(sourcePath)),
      m_destinationPath(std::move(destinationPath)),
      m_range(range),
      m_completion(std::move(completion))
{
}

void MovieRangeExport::run()
{
    const MovieExportResult result = execute();
    if (m_completion)
        m_completion(result);
    // What the completion holds may hold this export in turn.
    m_completion = {};
}

MovieExportResult MovieRangeExport::execute()
{
    // Negated so that a duration that is not a number is refused as well. Nothing has been created
    // at this point, so there is no file to remove.
    if (!(m_range.durationSeconds() > 0) || m_range.startSeconds < 0)
        return {MovieExportStatus::failed, QString::fromLatin1("The time range to export is empty")};
    const QString partial = partialPath(m_destinationPath);
    QString error;
    const bool written = transcode(partial, error);
    // Looked at before the outcome: a cancelled transcode returns false without an error text, and
    // a cancel that arrives after its last packet still finds a whole file here, which has to go.
    if (m_cancelled) {
        QFile::remove(partial);
        return {MovieExportStatus::cancelled, {}};
    }
    if (!written)
        return {MovieExportStatus::failed, error};
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(m_destinationPath).constData()) != 0) {
        error = QStringLiteral("Can't move the movie to %1: %2")
                    .arg(m_destinationPath, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(partial);
        return {MovieExportStatus::failed, error};
    }
    m_progress = 1;
    return {MovieExportStatus::completed, {}};
}

bool MovieRangeExport::transcode(const QString& path, QString& error)
{
    AVFormatContext* opening = nullptr;
    const QByteArray sourceName = QFile::encodeName(m_sourcePath);
    if (const int status = openLocalMovie(&opening, sourceName.constData()); status < 0) {
        error = errorText(status, "opening the movie");
        return false;
    }
    const FFmpegInput input(opening);
    if (const int status = avformat_find_stream_info(input.get(), nullptr); status < 0) {
        error = errorText(status, "reading the movie");
        return false;
    }
    std::optional<DecodedStream> video = openDecodedStream(*input, AVMEDIA_TYPE_VIDEO, error);
    if (!video) {
        if (error.isEmpty())
            error = QString::fromLatin1("The movie has no pictures");
        return false;
    }
    // Sound is optional: without a stream here the export goes on with pictures alone, and
    // audioDone starts out true.
    std::optional<DecodedStream> audio = openDecodedStream(*input, AVMEDIA_TYPE_AUDIO, error);
    // The range counts from the movie's start, while stamps follow the file's own time line. This
    // offset joins the two: with a movie start of 1.4 s, a range start of 10 s is sought at 11.4
    // s, or 11400000 in AV_TIME_BASE units.
    const double movieStart = movieStartSeconds(*input);

    auto createdMuxer = MovieMuxer::create(path);
    if (createdMuxer.isFailure()) {
        error = createdMuxer.error().detail;
        return false;
    }
    // Declared before the tracks opened on it, so it is destroyed after them.
    const std::unique_ptr<MovieMuxer> muxer = std::move(createdMuxer).value();
    const auto failWith = [&](const MovieWriterError& writerError) {
        error = writerError.detail;
        muxer->discard();
        return false;
    };
    auto videoTrack = VideoTrackEncoder::open(
        *muxer, {QSize(video->decoder->width, video->decoder->height), kConstantRateFactor});
    if (videoTrack.isFailure())
        return failWith(videoTrack.error());
    std::unique_ptr<AudioTrackEncoder> audioTrack;
    if (audio) {
        // Six channels become two, while mono stays mono.
        const int channels = std::min(audio->decoder->ch_layout.nb_channels, kMaximumChannels);
        auto opened = AudioTrackEncoder::open(*muxer, {channels, audio->decoder->sample_rate});
        if (opened.isFailure())
            return failWith(opened.error());
        audioTrack = std::move(opened).value();
    }
    // The container's header describes its streams, so both tracks must exist by now.
    if (auto header = muxer->writeHeader(); header.isFailure())
        return failWith(header.error());

    // From the key frame before the start: the frames between it and the
    // start are decoded and left out.
    const auto seekTo = static_cast<std::int64_t>((m_range.startSeconds + movieStart) * AV_TIME_BASE);
    // Stream -1 makes FFmpeg read the target in AV_TIME_BASE units. A failed seek doesn't end the
    // export: reading goes on, and frames before the start are dropped by their times.
    if (m_range.startSeconds > 0)
        av_seek_frame(input.get(), -1, seekTo, AVSEEK_FLAG_BACKWARD);

    const FFmpegPacket packet(av_packet_alloc());
    const FFmpegFrame frame(av_frame_alloc());
    bool videoDone = false;
    bool audioDone = !audio;
    const double length = m_range.durationSeconds();

    const auto takeVideoFrame = [&] {
        const std::int64_t stamp = frame->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            return;
        const double time = video->seconds(stamp, movieStart);
        // Frames leave the decoder in display order, so the first one at the end finishes the
        // video. For a range of 10 to 12 s, a frame at 11.9999995 s counts as on the end and stays
        // out, while one at 9.9999995 s counts as on the start and is written at time zero.
        if (time >= m_range.endSeconds - kEdgeTolerance) {
            videoDone = true;
            return;
        }
        if (time < m_range.startSeconds - kEdgeTolerance)
            return;
        const double sinceStart = std::max(0.0, time - m_range.startSeconds);
        videoTrack.value()->encode(*frame, nanoseconds(sinceStart));
        m_progress = static_cast<float>(std::clamp(sinceStart / length, 0.0, 1.0));
    };
    const auto takeAudioFrame = [&] {
        const std::int64_t stamp = frame->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            return;
        const double time = audio->seconds(stamp, movieStart);
        if (time >= m_range.endSeconds) {
            audioDone = true;
            return;
        }
        // A sound frame can straddle an edge, so it is cut by samples instead of being kept or
        // dropped whole. At 48000 Hz, a frame beginning at 9.99 s has 480 samples before a start
        // of 10 s.
        const SamplesInRange kept = samplesInRange(*frame, time, m_range);
        if (kept.count == 0)
            return;
        const std::vector<const std::uint8_t*> planes = samplePlanes(*frame, kept.first);
        // The samples left out before the start bring the first one kept to it.
        const double sinceStart = std::max(0.0, time - m_range.startSeconds);
        audioTrack->append(planes.data(), kept.count, static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                           frame->ch_layout.nb_channels, nanoseconds(sinceStart));
    };
    // One packet may yield no frame or several, so the decoder is emptied after each send, which
    // also leaves it ready to accept the next. A packet it refuses is skipped and the export
    // continues. A null packet starts draining, after which the decoder takes no more input.
    const auto decode = [&](DecodedStream& stream, const AVPacket* sent, const auto& take) {
        if (avcodec_send_packet(stream.decoder.get(), sent) < 0)
            return;
        while (avcodec_receive_frame(stream.decoder.get(), frame.get()) == 0) {
            take();
            av_frame_unref(frame.get());
        }
    };

    // The streams are interleaved and seldom reach the range's end together, so reading continues
    // until both have, or the file ends. A cancel is noticed once per packet.
    while (!(videoDone && audioDone)) {
        if (m_cancelled) {
            muxer->discard();
            return false;
        }
        const int status = av_read_frame(input.get(), packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0) {
            error = errorText(status, "reading the movie");
            muxer->discard();
            return false;
        }
        if (packet->stream_index == video->stream->index && !videoDone)
            decode(*video, packet.get(), takeVideoFrame);
        else if (audio && packet->stream_index == audio->stream->index && !audioDone)
            decode(*audio, packet.get(), takeAudioFrame);
        // Packets of other streams or of a finished one come through here too, as every packet
        // read holds a reference to be released.
        av_packet_unref(packet.get());
    }
    // What the decoders still hold.
    if (!videoDone)
        decode(*video, nullptr, takeVideoFrame);
    // Still unfinished here means the file ended before the sound reached the range's end.
    if (audio && !audioDone)
        decode(*audio, nullptr, takeAudioFrame);

    // Both encoders give up their delayed packets before the muxer's trailer closes the file.
    videoTrack.value()->flush();
    if (audioTrack)
        audioTrack->finish(nanoseconds(length));
    // Counted after the flush, so that frames the encoder was still holding are included.
    const std::int64_t frames = videoTrack.value()->framesWritten();
    // No discard on this path, since the muxer's finish removes a plain file it could not
    // complete.
    if (auto finished = muxer->finish(); finished.isFailure()) {
        error = finished.error().detail;
        return false;
    }
    // Reached, for example, when the range begins after the last picture: the file was finished
    // properly but is of no use, so it is removed.
    if (frames == 0) {
        muxer->discard();
        error = QString::fromLatin1("The time range holds no picture of the movie");
        return false;
    }
    return true;
}

} // namespace orvel
