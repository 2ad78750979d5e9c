#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <optional>

namespace orvel {

// One plain MP4 file being written: its streams, the interleaving of their
// packets and the trailer. The first failed write is kept; what comes after
// it is not written.
class MovieMuxer {
public:
    static Result<std::unique_ptr<MovieMuxer>, MovieWriterError> create(const QString& path);
    ~MovieMuxer();

    MovieMuxer(const MovieMuxer&) = delete;
    MovieMuxer& operator=(const MovieMuxer&) = delete;

    // Encoders that write into this file open with this set when the file
    // keeps their headers in its own header.
    bool wantsGlobalHeaders() const;
    // A stream for the opened encoder's packets.
    AVStream* addStream(const AVCodecContext& encoder);
    Result<void, MovieWriterError> writeHeader();

    // Takes the encoder's packet, in the encoder's time base.
    void write(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream);
    // Hands the frame to the encoder (none drains it) and writes every packet
    // the encoder gives back, through the packet given.
    void encode(const AVFrame* frame, AVCodecContext& encoder, AVStream& stream, AVPacket& packet);
    // How many packets of the stream reached the file.
    std::int64_t packetsWritten(const AVStream& stream) const;

    // Writes the trailer and closes the file; the first failure of the whole
    // file, if there was one. An unfinished file is removed.
    Result<void, MovieWriterError> finish();
    // Closes and removes the file.
    void discard();

    const std::optional<MovieWriterError>& error() const { return m_error; }

private:
    explicit MovieMuxer(QString path) : m_path(std::move(path)) {}
    void fail(int averror, const char* doing);
    void close();

    QString m_path;
    AVFormatContext* m_context = nullptr;
    bool m_headerWritten = false;
    std::int64_t m_packets[2] = {0, 0};
    std::optional<MovieWriterError> m_error;
};

} // namespace orvel
