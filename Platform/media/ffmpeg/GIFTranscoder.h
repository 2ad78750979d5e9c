#pragma once

#include "Platform/media/ffmpeg/FFmpegOwners.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

class QSaveFile;
struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace orvel {

class FFmpegLogRoute;

// Tells how far a conversion is, about twice a second, in the words of
// FFmpeg's program ("frame=… time=HH:MM:SS.cc …"), timed from the decoded
// input: the palette filters hold every frame back until the input ends.
class FFmpegProgressLines {
public:
    explicit FFmpegProgressLines(std::function<void(const QString&)> log) : m_log(std::move(log)) {}

    void decoded(double seconds);
    void encoded() { ++m_frames; }
    void print();

private:
    using Clock = std::chrono::steady_clock;
    std::function<void(const QString&)> m_log;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastLine = Clock::now();
    double m_time = 0;
    int m_frames = 0;
};

// Converts a movie's best video stream, turned upright as it is meant to be
// shown, through a filter graph into a looping GIF written to a file. Each
// step says whether it worked; a failed one has told why, unless the
// conversion was cancelled. Every FFmpeg call happens on the calling thread,
// whose log route also takes the lines of the decoder's own threads.
class GIFTranscoder {
public:
    GIFTranscoder(const std::atomic<bool>& cancelled, FFmpegLogRoute& log, FFmpegProgressLines& progress,
                  std::function<void(const QString&)> fail);
    ~GIFTranscoder();

    GIFTranscoder(const GIFTranscoder&) = delete;
    GIFTranscoder& operator=(const GIFTranscoder&) = delete;

    bool openInput(const QString& path);
    bool buildGraph(const QString& filterGraph);
    bool openOutput(QSaveFile& file);
    bool transcode();
    bool finishOutput();
    // Whether a step failed because the disk had no room left.
    bool ranOutOfSpace() const { return m_ranOutOfSpace; }

private:
    struct OutputFreer {
        void operator()(AVFormatContext* context) const;
    };

    static int interrupt(void* opaque);
    static int writeToFile(void* opaque, unsigned char* bytes, int size);

    bool failed(int status, const char* doing);
    bool decode(const AVPacket* packet);
    // In the stream's time base.
    int64_t frameDuration(const AVFrame& frame) const;
    // A null frame ends the input.
    bool filter(AVFrame* frame);
    bool encode(const AVFrame* frame);

    const std::atomic<bool>& m_cancelled;
    FFmpegLogRoute& m_log;
    FFmpegProgressLines& m_progress;
    std::function<void(const QString&)> m_fail;
    bool m_ranOutOfSpace = false;
    FFmpegInput m_input;
    AVStream* m_stream = nullptr;
    FFmpegCodec m_decoder;
    FFmpegGraph m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    // Where the decoded frames end, in the stream's time base; AV_NOPTS_VALUE
    // before the first.
    int64_t m_endTime = std::numeric_limits<int64_t>::min();
    FFmpegCodec m_encoder;
    std::unique_ptr<AVFormatContext, OutputFreer> m_output;
    AVStream* m_outputStream = nullptr;
    FFmpegFrame m_frame;
    FFmpegFrame m_filtered;
    FFmpegPacket m_packet;
};

} // namespace orvel
