#include "Platform/media/ffmpeg/MovieMuxer.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/MovieRecovery.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/media/ffmpeg/PlainMovieRewrite.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <cstdio>

namespace orvel {

namespace {

// The longest a frame waits for its sound, in AV_TIME_BASE units of the
// movie: longer than a microphone that works in blocks of two seconds takes
// to hand a block's sound over, or than one opened with the recording takes
// to give its first, and short enough that a recording cut off while its
// microphone gives nothing keeps its pictures up to a few seconds before.
constexpr std::int64_t kLongestWaitForSound = 3 * AV_TIME_BASE;

// Removes a file of our own making, never a device the path names.
void removeWrittenFile(const QString& path)
{
    const QFileInfo written(path);
    if (written.isSymLink() || written.isFile())
        QFile::remove(path);
}

} // namespace

MovieMuxer::MovieMuxer(QString path, Layout layout)
    : m_path(std::move(path)),
      m_layout(layout),
      m_writtenPath(layout == Layout::recoverable ? UnfinishedMovie::pathOf(m_path) : m_path)
{
}

Result<std::unique_ptr<MovieMuxer>, MovieWriterError> MovieMuxer::create(const QString& path, Layout layout)
{
    using Created = Result<std::unique_ptr<MovieMuxer>, MovieWriterError>;
    std::unique_ptr<MovieMuxer> muxer(new MovieMuxer(path, layout));
    const QByteArray fileName = QFile::encodeName(muxer->m_writtenPath);
    int status = avformat_alloc_output_context2(&muxer->m_context, nullptr, "mp4", fileName.constData());
    if (status < 0)
        return Created::failure(movieWriterError(status, "making the MP4 muxer"));
    // Each fragment goes to the file as soon as it is complete, and a track
    // that stays silent (no microphone) holds the frames back half a second
    // at most, not the ten seconds the interleaving waits by default.
    if (layout == Layout::recoverable) {
        muxer->m_context->flush_packets = 1;
        muxer->m_context->max_interleave_delta = 500'000;
        // Taken before the file holds a byte, so that no recovery (another
        // instance's, at its start) takes it for a left one.
        muxer->m_writing = FileLock(muxer->m_writtenPath, FileLock::Opening::creatingFile);
        if (!muxer->m_writing.isHeld())
            return Created::failure(movieWriterError(AVERROR(muxer->m_writing.error()), "locking the movie file"));
    }
    status = avio_open(&muxer->m_context->pb, fileName.constData(), AVIO_FLAG_WRITE);
    if (status < 0)
        return Created::failure(movieWriterError(status, "opening the movie file"));
    return Created::success(std::move(muxer));
}

MovieMuxer::~MovieMuxer()
{
    close();
}

bool MovieMuxer::wantsGlobalHeaders() const
{
    return (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

AVStream* MovieMuxer::addStream(const AVCodecContext& encoder)
{
    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream)
        return nullptr;
    avcodec_parameters_from_context(stream->codecpar, &encoder);
    stream->time_base = encoder.time_base;
    return stream;
}

Result<void, MovieWriterError> MovieMuxer::writeHeader()
{
    AVDictionary* options = nullptr;
    if (m_layout == Layout::recoverable) {
        // Fragments are cut by writeFrame(), whatever the key frames: the
        // key frames stay as often as in the plain movie.
        av_dict_set(&options, "movflags", "+empty_moov+default_base_moof+frag_custom", 0);
    }
    const int status = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    if (status < 0)
        return Result<void, MovieWriterError>::failure(movieWriterError(status, "writing the movie's header"));
    m_headerWritten = true;
    m_fragmentBegan = std::chrono::steady_clock::now();
    return Result<void, MovieWriterError>::success();
}

void MovieMuxer::write(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream)
{
    if (m_error || !m_headerWritten)
        return;
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    packet.stream_index = stream.index;
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        holdFrame(packet, encoder, stream);
        return;
    }
    if (!holdsVideo()) {
        FFmpegPacket held(av_packet_clone(&packet));
        if (!held)
            fail(AVERROR(ENOMEM), "keeping the sound before the first frame");
        else
            m_soundBeforeTheFirstFrame.push_back(std::move(held));
        return;
    }
    writeSound(packet, stream);
    writeFramesWithTheirSound(false);
}

void MovieMuxer::writeSound(AVPacket& sound, const AVStream& stream)
{
    // The file's time line begins with the first frame's packet: sound
    // before it would lie below zero, which the MP4 writer warns of and
    // writes wrongly. It is only the encoder's lead-in (AAC begins its sound
    // a frame early) that reaches back that far, by a few milliseconds more
    // than the frame's packet where the first frames came close together.
    const std::int64_t start = m_firstFrameTime
        ? av_rescale_q_rnd(*m_firstFrameTime, AV_TIME_BASE_Q, stream.time_base,
                           static_cast<AVRounding>(AV_ROUND_UP | AV_ROUND_PASS_MINMAX))
        : AV_NOPTS_VALUE;
    if (start != AV_NOPTS_VALUE && sound.dts != AV_NOPTS_VALUE && sound.dts < start) {
        if (sound.dts + sound.duration <= start)
            return;
        sound.duration -= start - sound.dts;
        sound.dts = start;
        if (sound.pts != AV_NOPTS_VALUE)
            sound.pts = std::max(sound.pts, start);
    }
    // The interleaving takes the packet's contents.
    const std::optional<std::int64_t> end = sound.dts == AV_NOPTS_VALUE
        ? std::nullopt
        : std::optional(av_rescale_q(sound.dts + std::max<std::int64_t>(sound.duration, 0), stream.time_base, AV_TIME_BASE_Q));
    interleave(sound, stream);
    if (end && !m_error)
        m_soundWrittenUpTo = std::max(m_soundWrittenUpTo.value_or(*end), *end);
}

void MovieMuxer::holdFrame(const AVPacket& packet, const AVCodecContext& encoder, const AVStream& stream)
{
    FFmpegPacket next(av_packet_clone(&packet));
    if (!next) {
        fail(AVERROR(ENOMEM), "keeping a frame until the next");
        return;
    }
    shortenTheDecodingLead(*next, encoder, stream);
    // An encoder that takes the track over at a key frame (see
    // VideoTrackEncoder) decodes its first frames before their pictures'
    // times by its reordering, which can be at or before the last frame of
    // the one before: they follow that frame.
    if (m_frameHeldBack && next->dts != AV_NOPTS_VALUE && m_frameHeldBack->dts != AV_NOPTS_VALUE
        && next->dts <= m_frameHeldBack->dts)
        next->dts = m_frameHeldBack->dts + 1;
    // The first frame of the encoder that took over after a frame written
    // for its successor is decoded as that one ends: a fragment's times
    // follow on from the last frame's end, and the finished movie, which
    // keeps the successor alone, begins at the same decoding time.
    if (const std::optional<std::int64_t> decodedAt = std::exchange(m_successorDecodedAt, {});
        decodedAt && next->dts != AV_NOPTS_VALUE)
        next->dts = *decodedAt;
    // Until the next frame tells, a frame lasts as long as the encoder's
    // frame rate says: so lasts the movie's last one.
    if (next->duration <= 0 && encoder.framerate.num > 0 && encoder.framerate.den > 0)
        next->duration = std::max<std::int64_t>(av_rescale_q(1, av_inv_q(encoder.framerate), stream.time_base), 1);
    if (m_frameHeldBack) {
        if (next->dts != AV_NOPTS_VALUE && m_frameHeldBack->dts != AV_NOPTS_VALUE && next->dts > m_frameHeldBack->dts)
            m_frameHeldBack->duration = next->dts - m_frameHeldBack->dts;
        writeFrame(std::move(m_frameHeldBack));
    }
    m_frameHeldBack = std::move(next);
}

void MovieMuxer::writeHeldFrameForItsSuccessor(const AVCodecContext& encoder)
{
    if (!m_frameHeldBack || m_error)
        return;
    AVPacket& frame = *m_frameHeldBack;
    // Decoded a tick before the usual lead of the encoder's reordering,
    // where the successor, a key frame, then begins: the file's time line,
    // which its first packet sets, and the finished movie's, which keeps the
    // successor alone, are those of an encoder that began with the successor.
    if (frame.pts != AV_NOPTS_VALUE && encoder.framerate.num > 0 && encoder.framerate.den > 0) {
        const AVStream& stream = *m_context->streams[frame.stream_index];
        const std::int64_t lead
            = av_rescale_q(std::max(encoder.has_b_frames, 0), av_inv_q(encoder.framerate), stream.time_base);
        frame.duration = 1;
        frame.dts = frame.pts - lead - frame.duration;
        m_successorDecodedAt = frame.pts - lead;
    }
    writeFrame(std::move(m_frameHeldBack));
}

void MovieMuxer::shortenTheDecodingLead(AVPacket& frame, const AVCodecContext& encoder, const AVStream& stream)
{
    if (frame.dts == AV_NOPTS_VALUE || frame.pts == AV_NOPTS_VALUE)
        return;
    if (!m_decodingLead) {
        // The frames the encoder holds back to reorder, at the frame rate.
        std::int64_t usual = 0;
        if (encoder.has_b_frames > 0 && encoder.framerate.num > 0 && encoder.framerate.den > 0)
            usual = av_rescale_q(encoder.has_b_frames, av_inv_q(encoder.framerate), stream.time_base);
        m_decodingLead = DecodingLead{frame.pts, frame.pts - frame.dts, usual};
    }
    const DecodingLead& lead = *m_decodingLead;
    if (frame.dts >= lead.firstPicture || lead.usual <= 0 || lead.measured <= lead.usual)
        return;
    // Each keeps its place among the others, within the usual lead, and
    // before the first picture's time, at which the frames after them are
    // decoded.
    frame.dts = lead.firstPicture
                - av_rescale_rnd(lead.firstPicture - frame.dts, lead.usual, lead.measured, AV_ROUND_UP);
    if (m_frameHeldBack && m_frameHeldBack->dts != AV_NOPTS_VALUE)
        frame.dts = std::max(frame.dts, m_frameHeldBack->dts + 1);
}

void MovieMuxer::writeFrame(FFmpegPacket frame)
{
    // The first goes at once, whatever the sound: a recording cut off from
    // then on leaves a movie.
    if (m_layout != Layout::recoverable || !holdsVideo() || !holdsSound()) {
        writeFrameNow(*frame);
        return;
    }
    m_framesAwaitingTheirSound.push_back(std::move(frame));
    writeFramesWithTheirSound(false);
}

void MovieMuxer::writeFramesWithTheirSound(bool all)
{
    std::vector<FFmpegPacket> ready;
    while (!m_framesAwaitingTheirSound.empty() && (all || soundIsWrittenFor(*m_framesAwaitingTheirSound.front()))) {
        ready.push_back(std::move(m_framesAwaitingTheirSound.front()));
        m_framesAwaitingTheirSound.pop_front();
    }
    for (std::size_t index = 0; index < ready.size() && !m_error; ++index)
        writeFrameNow(*ready[index], index + 1 < ready.size());
}

bool MovieMuxer::soundIsWrittenFor(const AVPacket& frame) const
{
    const std::optional<std::int64_t> time = timeOf(frame);
    const std::optional<std::int64_t> latest = timeOf(*m_framesAwaitingTheirSound.back());
    if (!time || !latest)
        return true;
    return (m_soundWrittenUpTo && *m_soundWrittenUpTo >= *time) || *latest - *time > kLongestWaitForSound;
}

std::optional<std::int64_t> MovieMuxer::timeOf(const AVPacket& packet) const
{
    const std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (time == AV_NOPTS_VALUE)
        return std::nullopt;
    return av_rescale_q(time, m_context->streams[packet.stream_index]->time_base, AV_TIME_BASE_Q);
}

void MovieMuxer::writeFrameNow(AVPacket& frame, bool moreAtHand)
{
    const bool first = !holdsVideo();
    const AVStream& stream = *m_context->streams[frame.stream_index];
    // The interleaving takes the packet's contents.
    const std::optional<std::int64_t> frameTime = frame.dts == AV_NOPTS_VALUE
        ? std::nullopt
        : std::optional(av_rescale_q(frame.dts, stream.time_base, AV_TIME_BASE_Q));
    if (first)
        m_firstFrameTime = frameTime;
    interleave(frame, stream);
    if (first && holdsVideo()) {
        for (const FFmpegPacket& sound : m_soundBeforeTheFirstFrame)
            writeSound(*sound, *m_context->streams[sound->stream_index]);
        m_soundBeforeTheFirstFrame.clear();
    }
    if (m_layout == Layout::recoverable && frameTime)
        cutFragmentWhenDue(*frameTime, moreAtHand);
}

void MovieMuxer::cutFragmentWhenDue(std::int64_t frameTime, bool moreAtHand)
{
    // The first fragment goes with the first frame written, so that a
    // recording cut off from then on leaves a movie; then a fragment a
    // second, of the movie or of the clock, whichever comes first: a
    // recording cut off loses its last second or two, and the time its
    // sound came late, also while a busy machine's encoder takes a second of
    // the movie over several. The frames that their sound lets go at once
    // go in one fragment.
    constexpr std::int64_t fragmentLength = AV_TIME_BASE;
    const auto now = std::chrono::steady_clock::now();
    if (!m_fragmentFirstFrameTime)
        m_fragmentFirstFrameTime = frameTime;
    if (m_fragmentsCut > 0
        && (moreAtHand
            || (frameTime - *m_fragmentFirstFrameTime < fragmentLength
                && now - m_fragmentBegan < std::chrono::seconds(1))))
        return;
    // The packets the interleaving still holds go with it.
    int status = av_interleaved_write_frame(m_context, nullptr);
    if (status >= 0)
        status = av_write_frame(m_context, nullptr);
    if (status < 0) {
        fail(status, "writing a fragment of the movie");
        return;
    }
    ++m_fragmentsCut;
    m_fragmentBegan = now;
    m_fragmentFirstFrameTime.reset();
}

void MovieMuxer::interleave(AVPacket& packet, const AVStream& stream)
{
    if (m_error)
        return;
    const int status = av_interleaved_write_frame(m_context, &packet);
    if (status < 0)
        fail(status, "writing the movie");
    else if (stream.index < 2)
        ++m_packets[stream.index];
}

void MovieMuxer::encode(const AVFrame* frame, AVCodecContext& encoder, AVStream& stream, AVPacket& packet)
{
    if (avcodec_send_frame(&encoder, frame) < 0)
        return;
    while (avcodec_receive_packet(&encoder, &packet) == 0) {
        write(packet, encoder, stream);
        av_packet_unref(&packet);
    }
}

std::int64_t MovieMuxer::packetsWritten(const AVStream& stream) const
{
    const bool heldBack = m_frameHeldBack && m_frameHeldBack->stream_index == stream.index;
    const auto awaiting = std::ranges::count_if(m_framesAwaitingTheirSound, [&](const FFmpegPacket& frame) {
        return frame->stream_index == stream.index;
    });
    return (stream.index < 2 ? m_packets[stream.index] : 0) + (heldBack ? 1 : 0) + awaiting;
}

Result<void, MovieWriterError> MovieMuxer::finish()
{
    if (m_frameHeldBack && !m_error && m_headerWritten)
        writeFrame(std::move(m_frameHeldBack));
    m_frameHeldBack.reset();
    writeFramesWithTheirSound(true);
    if (!m_error && m_headerWritten) {
        const int status = av_write_trailer(m_context);
        if (status < 0)
            fail(status, "writing the movie's trailer");
    }
    // The buffered end of the file is written out only now.
    if (!m_error && m_context->pb && m_context->pb->error < 0)
        fail(m_context->pb->error, "writing the movie");
    if (m_context && m_context->pb) {
        const int status = avio_closep(&m_context->pb);
        if (status < 0)
            fail(status, "closing the movie file");
    }
    if (m_error) {
        abandon();
        return Result<void, MovieWriterError>::failure(*m_error);
    }
    if (m_layout == Layout::recoverable)
        return complete();
    return Result<void, MovieWriterError>::success();
}

Result<void, MovieWriterError> MovieMuxer::complete()
{
    const Result<void, MovieWriterError> completed = completeUnfinishedMovie(m_path);
    if (completed.isSuccess() || completed.error().kind == MovieWriterError::Kind::nothingRecorded) {
        if (completed.isFailure())
            discard();
        return completed;
    }
    LibraryLog::write(LibraryLog::Level::warning, QStringLiteral("movie.rewrite"),
                      QStringLiteral("The movie stays fragmented: %1").arg(completed.error().detail));
    if (std::rename(QFile::encodeName(m_writtenPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return Result<void, MovieWriterError>::failure(movieWriterError(AVERROR(errno), "placing the movie"));
    return Result<void, MovieWriterError>::success();
}

void MovieMuxer::discard()
{
    close();
    removeWrittenFile(m_writtenPath);
    if (m_layout == Layout::recoverable)
        removeWrittenFile(UnfinishedMovie::stagingPathOf(m_path));
}

void MovieMuxer::abandon()
{
    if (m_layout == Layout::recoverable && holdsVideo())
        close();
    else
        discard();
}

bool MovieMuxer::holdsSound() const
{
    for (unsigned index = 0; index < m_context->nb_streams; ++index) {
        if (m_context->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return true;
    }
    return false;
}

bool MovieMuxer::holdsVideo() const
{
    if (!m_context)
        return false;
    for (unsigned index = 0; index < m_context->nb_streams && index < 2; ++index) {
        if (m_context->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && m_packets[index] > 0)
            return true;
    }
    return false;
}

void MovieMuxer::fail(int averror, const char* doing)
{
    if (!m_error)
        m_error = movieWriterError(averror, doing);
}

void MovieMuxer::close()
{
    if (!m_context)
        return;
    if (m_context->pb)
        avio_closep(&m_context->pb);
    avformat_free_context(m_context);
    m_context = nullptr;
}

} // namespace orvel
