#include "Platform/media/ffmpeg/PlainMovieRewrite.h"

#include "Platform/core/FileLock.h"
#include "Platform/media/MovieRecovery.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/media/ffmpeg/FFmpegOwners.h"
#include "Platform/media/ffmpeg/LocalMovieInput.h"
#include "Platform/media/ffmpeg/UnfinishedMovieBoxes.h"
#include "Platform/recording/ScreenFrameSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace orvel {

namespace {

using Rewritten = Result<void, MovieWriterError>;

// The plain movie being written, closed and freed with its streams.
class PlainOutput {
public:
    ~PlainOutput()
    {
        if (!context)
            return;
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }

    AVFormatContext* context = nullptr;
};

Rewritten rewriteFailed(int averror, const char* doing)
{
    return Rewritten::failure(movieWriterError(averror, doing));
}

// The output's copy of each video and audio stream of the input, by the
// input's stream index; null for the streams left out.
Result<std::vector<AVStream*>, MovieWriterError> copyStreams(const AVFormatContext& input, AVFormatContext& output)
{
    using Copied = Result<std::vector<AVStream*>, MovieWriterError>;
    std::vector<AVStream*> copies(input.nb_streams, nullptr);
    for (unsigned index = 0; index < input.nb_streams; ++index) {
        const AVStream& source = *input.streams[index];
        const AVMediaType type = source.codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* copy = avformat_new_stream(&output, nullptr);
        if (!copy || avcodec_parameters_copy(copy->codecpar, source.codecpar) < 0)
            return Copied::failure(movieWriterError(AVERROR(ENOMEM), "copying the movie's streams"));
        copy->codecpar->codec_tag = 0;
        copy->time_base = source.time_base;
        copies[index] = copy;
    }
    return Copied::success(std::move(copies));
}

// Whether the recovery was asked to stop: the program ends. Null never stops.
bool stopRequested(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

// FFmpeg's reads and writes end early once the recovery is asked to stop.
int interruptWhenStopped(void* stop)
{
    return stopRequested(static_cast<const std::atomic<bool>*>(stop)) ? 1 : 0;
}

Rewritten stoppedRewrite()
{
    return Rewritten::failure({MovieWriterError::Kind::stopped, QStringLiteral("the program ends")});
}

// Opens the movie for reading, its reads ended when the recovery is asked to stop.
int openMovie(AVFormatContext** opened, const QString& path, const std::atomic<bool>* stop)
{
    *opened = avformat_alloc_context();
    if (!*opened)
        return AVERROR(ENOMEM);
    if (stop)
        (*opened)->interrupt_callback = {&interruptWhenStopped, const_cast<std::atomic<bool>*>(stop)};
    return openLocalMovie(opened, QFile::encodeName(path).constData());
}

// How long the frame's packet shows its picture, in the stream's time base:
// its duration, and no less than a frame of a recording's. The first picture
// of a recording cut off before the encoder that took over gave its own (see
// FirstPictureGivenAgain) lasts a tick in the file.
std::int64_t shownFor(const AVPacket& frame, const AVStream& stream)
{
    const std::int64_t recordedFrame
        = av_rescale_q(1, AVRational{1, ScreenFrameSource::framesPerSecond}, stream.time_base);
    return std::max<std::int64_t>(frame.duration, recordedFrame);
}

// Where the movie's pictures end on its time line (in AV_TIME_BASE units),
// from its packets' times alone; none for a movie without a picture.
std::optional<std::int64_t> endOfPictures(const QString& path, const std::atomic<bool>* stop)
{
    AVFormatContext* opened = nullptr;
    if (openMovie(&opened, path, stop) < 0)
        return std::nullopt;
    const FFmpegInput input(opened);
    const FFmpegPacket packet(av_packet_alloc());
    std::optional<std::int64_t> end;
    while (packet && av_read_frame(input.get(), packet.get()) >= 0) {
        const AVStream& stream = *input->streams[packet->stream_index];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && packet->pts != AV_NOPTS_VALUE
            && (packet->flags & AV_PKT_FLAG_CORRUPT) == 0) {
            const std::int64_t packetEnd = av_rescale_q(packet->pts + shownFor(*packet, stream), stream.time_base, AV_TIME_BASE_Q);
            end = std::max(end.value_or(packetEnd), packetEnd);
        }
        av_packet_unref(packet.get());
    }
    return end;
}

// Keeps a stream's decoding times rising, as the MP4 muxer requires: the
// fragments of a recording cut off can repeat a time or step back where a
// fragment's start does not meet the end of the one before. The packets from
// there on move later by as much as needed, keeping their spacing.
class RisingTimes {
public:
    void place(AVPacket& packet)
    {
        if (packet.dts == AV_NOPTS_VALUE)
            return;
        shift(packet, m_shift);
        if (m_last && packet.dts <= *m_last) {
            const std::int64_t step = *m_last + 1 - packet.dts;
            m_shift += step;
            shift(packet, step);
        }
        m_last = packet.dts;
    }

private:
    static void shift(AVPacket& packet, std::int64_t by)
    {
        packet.dts += by;
        if (packet.pts != AV_NOPTS_VALUE)
            packet.pts += by;
    }

    std::optional<std::int64_t> m_last;
    std::int64_t m_shift = 0;
};

// A recording's first picture is encoded twice: by the quick start, whose
// packet reaches the disk at once, and again as the first key frame of the
// encoder that takes over (see VideoTrackEncoder). The movie keeps the
// second alone, so that it holds one key frame where it starts, as any
// encoder's movie does; a recording cut off before the second keeps the
// first.
class FirstPictureGivenAgain {
public:
    // Whether the video packet is the first picture given again: the first
    // video packet is held for that until the second is read.
    bool holdsBack(const AVPacket& packet)
    {
        ++m_videoPackets;
        if (m_videoPackets == 1 && (packet.flags & AV_PKT_FLAG_KEY) != 0) {
            m_first.reset(av_packet_clone(&packet));
            return m_first != nullptr;
        }
        return false;
    }

    // The first packet held back, unless the video packet read after it
    // takes its place; taken.
    FFmpegPacket takeUnlessReplacedBy(const AVPacket& second)
    {
        if (!m_first)
            return nullptr;
        const bool samePicture = (second.flags & AV_PKT_FLAG_KEY) != 0 && second.pts != AV_NOPTS_VALUE
            && second.pts == m_first->pts;
        FFmpegPacket first = std::move(m_first);
        return samePicture ? nullptr : std::move(first);
    }

    // The first packet, when no other followed it.
    FFmpegPacket takeLeftAlone() { return std::move(m_first); }

private:
    std::int64_t m_videoPackets = 0;
    FFmpegPacket m_first;
};

Rewritten copyPackets(AVFormatContext& input, const QString& destinationPath, std::optional<std::int64_t> soundEnd,
                      const std::atomic<bool>* stop)
{
    PlainOutput output;
    const QByteArray fileName = QFile::encodeName(destinationPath);
    int status = avformat_alloc_output_context2(&output.context, nullptr, "mp4", fileName.constData());
    if (status < 0)
        return rewriteFailed(status, "making the MP4 muxer");
    auto copies = copyStreams(input, *output.context);
    if (copies.isFailure())
        return Rewritten::failure(copies.error());
    if (stop)
        output.context->interrupt_callback = {&interruptWhenStopped, const_cast<std::atomic<bool>*>(stop)};
    status = avio_open2(&output.context->pb, fileName.constData(), AVIO_FLAG_WRITE, &output.context->interrupt_callback,
                        nullptr);
    if (status < 0)
        return rewriteFailed(status, "opening the movie file");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(output.context, &options);
    av_dict_free(&options);
    if (status < 0)
        return rewriteFailed(status, "writing the movie's header");

    const FFmpegPacket packet(av_packet_alloc());
    if (!packet)
        return rewriteFailed(AVERROR(ENOMEM), "copying the movie");
    std::vector<RisingTimes> times(copies.value().size());
    std::int64_t videoPackets = 0;
    FirstPictureGivenAgain firstPicture;
    const auto copyPacket = [&](AVPacket& copied) {
        const auto index = static_cast<std::size_t>(copied.stream_index);
        AVStream& copy = *copies.value()[index];
        av_packet_rescale_ts(&copied, input.streams[index]->time_base, copy.time_base);
        times[index].place(copied);
        copied.stream_index = copy.index;
        copied.pos = -1;
        const int written = av_interleaved_write_frame(output.context, &copied);
        if (written < 0 && !stopRequested(stop)) {
            // The disk refused the movie, or the muxer what the left-over holds.
            if (output.context->pb->error < 0)
                return rewriteFailed(output.context->pb->error, "writing the movie");
            return Rewritten::failure({MovieWriterError::Kind::unreadable,
                                       QStringLiteral("writing the movie: %1").arg(ffmpegErrorText(written))});
        }
        videoPackets += copy.codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
        return Rewritten::success();
    };
    // The reading ends at the end of the file, or where its writing was cut
    // off: what follows a damaged fragment cannot be found.
    while (av_read_frame(&input, packet.get()) >= 0) {
        const auto index = static_cast<std::size_t>(packet->stream_index);
        AVStream* copy = index < copies.value().size() ? copies.value()[index] : nullptr;
        const bool isVideo = copy && copy->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        const bool pastTheSoundsEnd
            = copy && !isVideo && soundEnd && packet->pts != AV_NOPTS_VALUE
              && av_rescale_q(packet->pts + std::max<std::int64_t>(packet->duration, 0), input.streams[index]->time_base,
                              AV_TIME_BASE_Q)
                     > *soundEnd;
        if (!copy || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0 || pastTheSoundsEnd) {
            av_packet_unref(packet.get());
            continue;
        }
        if (isVideo && firstPicture.holdsBack(*packet)) {
            av_packet_unref(packet.get());
            continue;
        }
        if (isVideo) {
            if (const FFmpegPacket first = firstPicture.takeUnlessReplacedBy(*packet)) {
                if (Rewritten copied = copyPacket(*first); copied.isFailure())
                    return copied;
            }
        }
        if (Rewritten copied = copyPacket(*packet); copied.isFailure())
            return copied;
    }
    if (const FFmpegPacket alone = firstPicture.takeLeftAlone()) {
        alone->duration = shownFor(*alone, *input.streams[alone->stream_index]);
        if (Rewritten copied = copyPacket(*alone); copied.isFailure())
            return copied;
    }
    // A read ended by the stop looks like the end of the file.
    if (stopRequested(stop))
        return stoppedRewrite();
    if (videoPackets == 0)
        return Rewritten::failure({MovieWriterError::Kind::nothingRecorded, QString::fromLatin1("no video frame to copy")});
    status = av_write_trailer(output.context);
    if (status < 0)
        return rewriteFailed(status, "writing the movie's trailer");
    if (output.context->pb->error < 0)
        return rewriteFailed(output.context->pb->error, "writing the movie");
    status = avio_closep(&output.context->pb);
    if (status < 0)
        return rewriteFailed(status, "closing the movie file");
    return stopRequested(stop) ? stoppedRewrite() : Rewritten::success();
}

// The movie's bytes on the disk before its name: a machine that goes down
// just after the rename finds the movie whole.
Rewritten syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return rewriteFailed(AVERROR(errno), "opening the movie to save it");
    const int status = ::fdatasync(descriptor) == 0 ? 0 : AVERROR(errno);
    ::close(descriptor);
    return status == 0 ? Rewritten::success() : rewriteFailed(status, "saving the movie");
}

} // namespace

Result<void, MovieWriterError> rewriteAsPlainMovie(const QString& sourcePath, const QString& destinationPath,
                                                   SoundEnd soundEnd, const std::atomic<bool>* stop)
{
    const std::optional<std::int64_t> picturesEnd
        = soundEnd == SoundEnd::withThePictures ? endOfPictures(sourcePath, stop) : std::nullopt;
    if (stopRequested(stop))
        return stoppedRewrite();
    AVFormatContext* opened = nullptr;
    if (const int status = openMovie(&opened, sourcePath, stop); status < 0) {
        if (stopRequested(stop))
            return stoppedRewrite();
        return status == AVERROR_INVALIDDATA || status == AVERROR_EOF
                   ? Rewritten::failure({MovieWriterError::Kind::nothingRecorded, ffmpegErrorText(status)})
                   : rewriteFailed(status, "opening the unfinished movie");
    }
    const FFmpegInput input(opened);
    Rewritten rewritten = copyPackets(*input, destinationPath, picturesEnd, stop);
    if (rewritten.isSuccess())
        rewritten = syncToDisk(destinationPath);
    if (rewritten.isFailure())
        QFile::remove(destinationPath);
    return rewritten;
}

namespace {

// Rewrites the source as the plain movie at the path, through its staging file.
Rewritten placeRewriteOf(const QString& sourcePath, const QString& moviePath, SoundEnd soundEnd,
                         const std::atomic<bool>* stop = nullptr)
{
    const QString staging = UnfinishedMovie::stagingPathOf(moviePath);
    if (Rewritten rewritten = rewriteAsPlainMovie(sourcePath, staging, soundEnd, stop); rewritten.isFailure())
        return rewritten;
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(moviePath).constData()) != 0) {
        const int error = errno;
        QFile::remove(staging);
        return rewriteFailed(AVERROR(error), "placing the movie");
    }
    return Rewritten::success();
}

Rewritten rewriteFragmentsOf(QFile& unfinished, const UnfinishedMovieBoxes& boxes, const QString& moviePath,
                             const std::atomic<bool>& stop)
{
    // A recording cut off, by a full disk or a kill, was cut within its last
    // fragment, whose sound lies behind its pictures; the sound also reaches
    // the file later than the pictures of its time. Every picture is kept,
    // and the sound past the last one goes.
    constexpr SoundEnd soundEnd = SoundEnd::withThePictures;
    if (!boxes.skipsDamage)
        return placeRewriteOf(unfinished.fileName(), moviePath, soundEnd, &stop);
    // FFmpeg stops reading at damaged boxes: it reads a copy without them.
    const QString readable = UnfinishedMovie::stagingPathOf(moviePath) + QStringLiteral(".fragments");
    if (const Result<void, QString> copied = boxes.writeReadable(unfinished, readable, &stop); copied.isFailure())
        return stopRequested(&stop) ? stoppedRewrite() : Rewritten::failure({MovieWriterError::Kind::writeFailed, copied.error()});
    Rewritten rewritten = placeRewriteOf(readable, moviePath, soundEnd, &stop);
    QFile::remove(readable);
    return rewritten;
}

// Rewrites what can be read of an unfinished file left by a recording that
// was cut off as the plain movie at the path.
Rewritten rewriteLeftMovie(QFile& unfinished, const QString& moviePath, const std::atomic<bool>& stop)
{
    const UnfinishedMovieBoxes boxes = UnfinishedMovieBoxes::read(unfinished, &stop);
    if (stopRequested(&stop))
        return stoppedRewrite();
    switch (boxes.content) {
    case UnfinishedMovieBoxes::Content::nothing:
    case UnfinishedMovieBoxes::Content::headerAlone:
        return Rewritten::failure({MovieWriterError::Kind::nothingRecorded, QStringLiteral("no fragment was written")});
    case UnfinishedMovieBoxes::Content::notAMovie:
        return Rewritten::failure({MovieWriterError::Kind::unreadable, QStringLiteral("the file holds no movie that can be read")});
    case UnfinishedMovieBoxes::Content::fragments:
        break;
    }
    Rewritten rewritten = rewriteFragmentsOf(unfinished, boxes, moviePath, stop);
    // The recording writes no fragment before its first frame: FFmpeg that
    // finds no frame in fragments refuses a damaged header, and the file
    // may still hold the movie.
    if (rewritten.isFailure() && rewritten.error().kind == MovieWriterError::Kind::nothingRecorded)
        return Rewritten::failure({MovieWriterError::Kind::unreadable, rewritten.error().detail});
    return rewritten;
}

} // namespace

Result<void, MovieWriterError> completeUnfinishedMovie(const QString& moviePath)
{
    if (Rewritten placed = placeRewriteOf(UnfinishedMovie::pathOf(moviePath), moviePath, SoundEnd::asWritten);
        placed.isFailure())
        return placed;
    QFile::remove(UnfinishedMovie::pathOf(moviePath));
    return Rewritten::success();
}

Result<void, MovieWriterError> recoverUnfinishedMovieFile(const QString& moviePath, const std::atomic<bool>& stop)
{
    QFile unfinished(UnfinishedMovie::pathOf(moviePath));
    // A recording that still runs holds it, in this program or another.
    const FileLock lock(unfinished.fileName(), FileLock::Opening::existingFile);
    if (lock.state() == FileLock::State::heldElsewhere)
        return Rewritten::failure({MovieWriterError::Kind::stillWritten, QStringLiteral("a running recording writes it")});
    if (!lock.isHeld())
        return rewriteFailed(AVERROR(lock.error()), "opening the unfinished movie");
    // Its rewrite was placed; only the removal of the unfinished file was cut off.
    if (QFileInfo(moviePath).isFile()) {
        unfinished.remove();
        return Rewritten::success();
    }
    if (!unfinished.open(QIODevice::ReadOnly))
        return Rewritten::failure({MovieWriterError::Kind::writeFailed, unfinished.errorString()});
    const Rewritten recovered = rewriteLeftMovie(unfinished, moviePath, stop);
    unfinished.close();
    if (recovered.isSuccess() || recovered.error().kind == MovieWriterError::Kind::nothingRecorded)
        unfinished.remove();
    return recovered;
}

} // namespace orvel
