#include "Platform/media/ffmpeg/MovieMuxer.h"

#include "Platform/media/ffmpeg/EncodingErrors.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

Result<std::unique_ptr<MovieMuxer>, MovieWriterError> MovieMuxer::create(const QString& path)
{
    using Created = Result<std::unique_ptr<MovieMuxer>, MovieWriterError>;
    std::unique_ptr<MovieMuxer> muxer(new MovieMuxer(path));
    const QByteArray fileName = QFile::encodeName(path);
    int status = avformat_alloc_output_context2(&muxer->m_context, nullptr, "mp4", fileName.constData());
    if (status < 0)
        return Created::failure(movieWriterError(status, "making the MP4 muxer"));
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
    const int status = avformat_write_header(m_context, nullptr);
    if (status < 0)
        return Result<void, MovieWriterError>::failure(movieWriterError(status, "writing the movie's header"));
    m_headerWritten = true;
    return Result<void, MovieWriterError>::success();
}

void MovieMuxer::write(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream)
{
    if (m_error || !m_headerWritten)
        return;
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    packet.stream_index = stream.index;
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
    return stream.index < 2 ? m_packets[stream.index] : 0;
}

Result<void, MovieWriterError> MovieMuxer::finish()
{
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
        discard();
        return Result<void, MovieWriterError>::failure(*m_error);
    }
    return Result<void, MovieWriterError>::success();
}

void MovieMuxer::discard()
{
    close();
    // Only a file of our own making goes, never a device the path names.
    const QFileInfo written(m_path);
    if (written.isSymLink() || written.isFile())
        QFile::remove(m_path);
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
