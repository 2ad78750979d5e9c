/*
 * Turns a movie's video into a GIF by pushing packets through a decoder, a filter graph, an
 * encoder and a muxer. The steps build on one another: openInput() sets up the decoder,
 * buildGraph() takes its picture format, openOutput() takes the graph's resulting size and time
 * base, and then come transcode() and finishOutput(). Within transcode(), decode() hands frames to
 * filter(), which hands pictures to encode(), and each drains its stage before it returns. A null
 * passed to the three in turn flushes them. Cancelling ends the loops with false, as a failure
 * does, but without a report.
 */
#include "Platform/media/ffmpeg/GIFTranscoder.h"

#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/media/ffmpeg/FFmpegLogRouting.h"
#include "Platform/media/ffmpeg/LocalMovieInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cmath>

namespace orvel {

namespace {

// "HH:MM:SS.cc", as FFmpeg's program prints a time.
QString clockText(double seconds)
{
    // Rounding to whole hundredths first lets a carry reach every field: 59.996 seconds become
    // 6000 hundredths and print as 00:01:00.00, not as 60 seconds. A negative time prints as zero.
    const qint64 hundredths = std::llround(std::max(0.0, seconds) * 100);
    return QString::asprintf("%02lld:%02lld:%02lld.%02lld", hundredths / 360000, hundredths / 6000 % 60,
                             hundredths / 100 % 60, hundredths % 100);
}

// The filters that turn the picture upright, from the stream's display
// matrix, as FFmpeg's program does before the user's filters.
QStringList uprightFilters(const AVStream& stream)
{
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return {};
    // FFmpeg gives the angle counterclockwise, so the sign is turned to get the clockwise turn
    // needed. A matrix that cannot be read as a rotation gives NaN, which survives the rounding
    // and is caught next.
    double rotation = -std::round(av_display_rotation_get(matrix));
    if (std::isnan(rotation))
        return {};
    // Brings the angle into one turn: -90 becomes 270, and 360 becomes 0. The added 0.9 of a
    // degree keeps an angle a hair below a full turn from staying near 360.
    rotation -= 360 * std::floor(rotation / 360 + 0.9 / 360);
    if (std::abs(rotation - 90) < 1)
        return {QStringLiteral("transpose=clock")};
    if (std::abs(rotation - 180) < 1)
        return {QStringLiteral("hflip"), QStringLiteral("vflip")};
    if (std::abs(rotation - 270) < 1)
        return {QStringLiteral("transpose=cclock")};
    // No turn, or one that is not a quarter, half or three quarters, leaves the picture as it is
    // stored.
    return {};
}

} // namespace

void FFmpegProgressLines::decoded(double seconds)
{
    // Frames may come with an earlier time than one before them; the time shown does not go back.
    m_time = std::max(m_time, seconds);
    if (Clock::now() - m_lastLine >= std::chrono::milliseconds(500))
        print();
}

void FFmpegProgressLines::print()
{
    // Every line restarts the half second, also one printed by a direct call to print().
    m_lastLine = Clock::now();
    const double elapsed = std::chrono::duration<double>(m_lastLine - m_start).count();
    if (m_log) {
        // The speed is movie time over clock time: 10 seconds decoded in 4 print as 2.5x. The
        // frame count is of encoded pictures, so it can stay at 0 while the time already runs.
        m_log(QString::asprintf("frame=%5d fps=%.1f q=-0.0 size=N/A time=", m_frames,
                                elapsed > 0 ? m_frames / elapsed : 0.0)
              + clockText(m_time)
              + QString::asprintf(" bitrate=N/A speed=%.3gx", elapsed > 0 ? m_time / elapsed : 0.0));
    }
}

void GIFTranscoder::OutputFreer::operator()(AVFormatContext* context) const
{
    // avformat_free_context() leaves a custom I/O context alone, so it goes first, and its buffer
    // before it, as avio_context_free() does not free that. The buffer is reached through the
    // context because FFmpeg may have replaced the one it was given. Bytes still in it are
    // dropped, not written.
    if (context->pb) {
        av_freep(&context->pb->buffer);
        avio_context_free(&context->pb);
    }
    avformat_free_context(context);
}

// The flag, the log route and the progress are kept by reference and must outlive this object. The
// two frames and the packet are allocated once and reused for the whole run.
GIFTranscoder::GIFTranscoder(const std::atomic<bool>& cancelled, FFmpegLogRoute& log, FFmpegProgressLines& progress,
                             std::function<void(const QString&)> fail)
    : m_cancelled(cancelled)
    , m_log(log)
    , m_progress(progress)
    , m_fail(std::move(fail))
    , m_frame(av_frame_alloc())
    , m_filtered(av_frame_alloc())
    , m_packet(av_packet_alloc())
{
}

GIFTranscoder::~GIFTranscoder() = default;

int GIFTranscoder::interrupt(void* opaque)
{
    // FFmpeg asks this while it reads the input; a 1 makes the blocked call give up with an error,
    // which failed() then keeps quiet.
    return static_cast<GIFTranscoder*>(opaque)->m_cancelled ? 1 : 0;
}

int GIFTranscoder::writeToFile(void* opaque, unsigned char* bytes, int size)
{
    // Cleared so that a write that fails without setting errno is reported as EIO, not with the
    // reason of some earlier failure.
    errno = 0;
    if (static_cast<QSaveFile*>(opaque)->write(reinterpret_cast<const char*>(bytes), size) == size)
        return size;
    // The file tells only that the write failed; the system says why, a full
    // disk above all, which FFmpeg's lines then name.
    return AVERROR(errno != 0 ? errno : EIO);
}

bool GIFTranscoder::failed(int status, const char* doing)
{
    // Positive values are results, such as a stream's index, and count as success.
    if (status >= 0)
        return false;
    // Once set it stays set, and it is noted even when the run is cancelled. A used-up quota
    // counts as a full disk.
    m_ranOutOfSpace = m_ranOutOfSpace || status == AVERROR(ENOSPC) || status == AVERROR(EDQUOT);
    if (!m_cancelled)
        m_fail(QStringLiteral("Error %1: %2").arg(QLatin1String(doing), ffmpegErrorText(status)));
    return true;
}

bool GIFTranscoder::openInput(const QString& path)
{
    // Allocated here, not by the opening, so that cancelling already works while the file is being
    // opened.
    AVFormatContext* context = avformat_alloc_context();
    context->interrupt_callback = {&GIFTranscoder::interrupt, this};
    if (failed(openLocalMovie(&context, QFile::encodeName(path).constData()), "opening the input"))
        return false;
    // Owned only from here on: avformat_open_input() frees the context itself when it fails, and
    // an earlier owner would free it twice.
    m_input.reset(context);
    if (failed(avformat_find_stream_info(context, nullptr), "reading the input's streams"))
        return false;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (failed(index, "finding a video stream"))
        return false;
    // Borrowed from the input's context, which m_input keeps alive.
    m_stream = context->streams[index];
    m_decoder.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(m_decoder.get(), m_stream->codecpar);
    m_decoder->pkt_timebase = m_stream->time_base;
    // As many threads as FFmpeg's program gives a decoder, one a processor;
    // their lines stay this run's.
    m_decoder->thread_count = 0;
    // Must come before avcodec_open2(), which starts the decoder's threads.
    m_log.adoptDecoder(*m_decoder);
    return !failed(avcodec_open2(m_decoder.get(), decoder, nullptr), "opening the decoder");
}

bool GIFTranscoder::buildGraph(const QString& filterGraph)
{
    // The graph keeps its threads, one a processor, to scale and convert
    // the pictures in slices as FFmpeg's program does; their lines stay this
    // run's.
    m_graph.reset(avfilter_graph_alloc());
    m_log.adoptFilterGraph(*m_graph);
    // The source has to be told the exact format of the frames it will get, so the decoder must be
    // open by now. The time base is the stream's, so frame times enter the graph unchanged.
    const QByteArray sourceArguments = QString::asprintf(
        "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", m_decoder->width, m_decoder->height,
        int(m_decoder->pix_fmt), m_stream->time_base.num, m_stream->time_base.den,
        m_decoder->sample_aspect_ratio.num, std::max(1, m_decoder->sample_aspect_ratio.den)).toLatin1();
    if (failed(avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in",
                                            sourceArguments.constData(), nullptr, m_graph.get()),
               "making the filter graph's input"))
        return false;
    if (failed(avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            m_graph.get()),
               "making the filter graph's output"))
        return false;
    // Checked here so that openOutput(), which looks the encoder up again, can count on it.
    const AVCodec* gif = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!gif) {
        m_fail(QString::fromLatin1("Error: this FFmpeg has no GIF encoder"));
        return false;
    }
    if (failed(av_opt_set_int_list(m_sink, "pix_fmts", gif->pix_fmts, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN),
               "limiting the graph's output to GIF pictures"))
        return false;

    // The turning comes first, so the caller's filters see the upright picture: a quarter turn
    // with "fps=10" reads "transpose=clock,fps=10".
    const QStringList chain = uprightFilters(*m_stream) << filterGraph;
    const QByteArray description = chain.join(QLatin1Char(',')).toUtf8();
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // The names are seen from the text's side: our source's output feeds the text's open input,
    // and the text's open output feeds our sink.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    const int parsed = avfilter_graph_parse_ptr(m_graph.get(), description.constData(), &inputs, &outputs, nullptr);
    // Parsing may leave unconnected ends in both lists, so they are freed before its status is
    // looked at.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (failed(parsed, "reading the filter graph"))
        return false;
    // This settles sizes, formats and time bases along the links; the sink has none to give
    // openOutput() before it.
    return !failed(avfilter_graph_config(m_graph.get(), nullptr), "configuring the filter graph");
}

bool GIFTranscoder::openOutput(QSaveFile& file)
{
    const AVCodec* gif = avcodec_find_encoder(AV_CODEC_ID_GIF);
    m_encoder.reset(avcodec_alloc_context3(gif));
    // Taken from the sink, not the decoder, as the filters may have changed size, format and time
    // base.
    m_encoder->width = av_buffersink_get_w(m_sink);
    m_encoder->height = av_buffersink_get_h(m_sink);
    m_encoder->pix_fmt = AVPixelFormat(av_buffersink_get_format(m_sink));
    m_encoder->time_base = av_buffersink_get_time_base(m_sink);
    m_encoder->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(m_sink);
    m_encoder->thread_count = 1;
    if (failed(avcodec_open2(m_encoder.get(), gif, nullptr), "opening the GIF encoder"))
        return false;

    AVFormatContext* context = nullptr;
    if (failed(avformat_alloc_output_context2(&context, nullptr, "gif", nullptr), "making the GIF muxer"))
        return false;
    m_output.reset(context);
    m_outputStream = avformat_new_stream(context, nullptr);
    avcodec_parameters_from_context(m_outputStream->codecpar, m_encoder.get());
    // Only a wish: writing the header may replace it, which is why encode() rescales each packet's
    // times.
    m_outputStream->time_base = m_encoder->time_base;
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    // The context takes the buffer over, and OutputFreer frees both. The file is kept by pointer,
    // so it must stay open until finishOutput() is done.
    context->pb = avio_alloc_context(buffer, kBufferSize, 1, &file, nullptr, &GIFTranscoder::writeToFile, nullptr);
    return !failed(avformat_write_header(context, nullptr), "writing the GIF's header");
}

bool GIFTranscoder::transcode()
{
    while (!m_cancelled) {
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF)
            break;
        if (failed(read, "reading the input"))
            return false;
        // The stream index is read before decode() runs, because encode(), further down the same
        // call, receives its packets into m_packet too. That works since the decoder has taken its
        // own reference by then.
        const bool ok = m_packet->stream_index != m_stream->index || decode(m_packet.get());
        av_packet_unref(m_packet.get());
        if (!ok)
            return false;
    }
    // The order matters: the decoder's last frames must reach the graph before it is closed, and
    // the graph's last pictures the encoder before it is flushed.
    return !m_cancelled && decode(nullptr) && filter(nullptr) && encode(nullptr);
}

bool GIFTranscoder::decode(const AVPacket* packet)
{
    // The decoder cannot refuse the packet as full, since the call before this one drained it.
    if (failed(avcodec_send_packet(m_decoder.get(), packet), "decoding the input"))
        return false;
    while (!m_cancelled) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (failed(received, "decoding the input"))
            return false;
        m_frame->pts = m_frame->best_effort_timestamp;
        if (m_frame->pts != AV_NOPTS_VALUE) {
            // Progress counts from the stream's own start, so a stream that begins at 5 seconds
            // still starts at zero.
            const int64_t start = m_stream->start_time == AV_NOPTS_VALUE ? 0 : m_stream->start_time;
            m_progress.decoded(double(m_frame->pts - start) * av_q2d(m_stream->time_base));
            m_endTime = std::max(m_endTime == AV_NOPTS_VALUE ? m_frame->pts : m_endTime,
                                 m_frame->pts + frameDuration(*m_frame));
        }
        const bool ok = filter(m_frame.get());
        av_frame_unref(m_frame.get());
        if (!ok)
            return false;
    }
    // Reached only when cancelled.
    return false;
}

int64_t GIFTranscoder::frameDuration(const AVFrame& frame) const
{
    if (frame.pkt_duration > 0)
        return frame.pkt_duration;
    const AVRational rate = m_stream->avg_frame_rate;
    // At 25 frames a second in a time base of 1/12800, a frame lasts 512. With no known rate it
    // lasts 0, and the input ends where the last frame starts.
    return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), m_stream->time_base) : 0;
}

bool GIFTranscoder::filter(AVFrame* frame)
{
    // The input ends where its last frame ends, not where it starts, so that
    // the frame rate filter gives the last frame its share of the time.
    const int added = frame ? av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF)
                            : av_buffersrc_close(m_source, m_endTime, 0);
    if (failed(added, "filtering"))
        return false;
    while (!m_cancelled) {
        const int pulled = av_buffersink_get_frame(m_sink, m_filtered.get());
        // Having nothing to give yet is normal: a filter may need more frames, or the input's end,
        // first.
        if (pulled == AVERROR(EAGAIN) || pulled == AVERROR_EOF)
            return true;
        if (failed(pulled, "filtering"))
            return false;
        const bool ok = encode(m_filtered.get());
        av_frame_unref(m_filtered.get());
        if (!ok)
            return false;
    }
    return false;
}

bool GIFTranscoder::encode(const AVFrame* frame)
{
    if (failed(avcodec_send_frame(m_encoder.get(), frame), "encoding the GIF"))
        return false;
    while (!m_cancelled) {
        const int received = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (failed(received, "encoding the GIF"))
            return false;
        m_progress.encoded();
        // For example, time 3 in tenths of a second becomes 30 in the hundredths that GIF counts
        // in.
        av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_outputStream->time_base);
        m_packet->stream_index = m_outputStream->index;
        // The muxer takes the packet's contents and leaves it blank for the next round.
        if (failed(av_interleaved_write_frame(m_output.get(), m_packet.get()), "writing the GIF"))
            return false;
    }
    return false;
}

bool GIFTranscoder::finishOutput()
{
    if (failed(av_write_trailer(m_output.get()), "writing the GIF's end"))
        return false;
    // Flushing returns no status; a failed write shows only in the context's error, checked next.
    // The file is not committed here, so that is left to the caller.
    avio_flush(m_output->pb);
    return !failed(m_output->pb->error, "writing the GIF");
}

} // namespace orvel
