#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
}

#include <chrono>
#include <memory>
#include <optional>

struct SwrContext;

namespace orvel {

// The AAC track of a movie. Samples of any rate, layout and channel count are
// resampled to the track's and placed on the time line where their time says:
// a gap before them is filled with silence, what overlaps samples placed
// already is cut away.
class AudioTrackEncoder {
public:
    static Result<std::unique_ptr<AudioTrackEncoder>, MovieWriterError> open(MovieMuxer& muxer,
                                                                             const AudioTrackSettings& settings);
    ~AudioTrackEncoder();

    AudioTrackEncoder(const AudioTrackEncoder&) = delete;
    AudioTrackEncoder& operator=(const AudioTrackEncoder&) = delete;

    // Interleaved samples (planar ones as planes) of the format, rate and
    // channel count given; sinceStart: the first sample's time on the movie's
    // time line.
    void append(const std::uint8_t* const* samples, int sampleCount, AVSampleFormat format, int sampleRate,
                int channels, std::chrono::nanoseconds sinceStart);
    // From now on nothing from the time on is encoded: the end of the movie,
    // known before the last samples are appended, which may reach past it,
    // or the end so far, moved on as the movie grows.
    void endAt(std::chrono::nanoseconds end);
    // Encodes the samples held, up to the end of the movie, with silence
    // where none reached it; nothing can follow.
    void finish(std::chrono::nanoseconds end);

private:
    explicit AudioTrackEncoder(MovieMuxer& muxer) : m_muxer(muxer) {}
    bool prepareResampler(AVSampleFormat format, int sampleRate, int channels);
    // Puts converted samples on the time line at the position, in samples.
    void place(std::uint8_t** converted, int count, std::int64_t position);
    // Silence from the end of the samples placed up to the position.
    void placeSilenceUpTo(std::int64_t position);
    // Encodes the samples held before the position; a last part shorter than
    // a frame only when asked.
    void encodeUpTo(std::int64_t endPosition, bool includingLastPart);
    void send(const AVFrame* frame);

    MovieMuxer& m_muxer;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwrContext* m_resampler = nullptr;
    AVSampleFormat m_inputFormat = AV_SAMPLE_FMT_NONE;
    int m_inputRate = 0;
    int m_inputChannels = 0;
    // The position after the last sample placed, and of the next one to encode.
    std::int64_t m_placedEnd = 0;
    std::int64_t m_encodedEnd = 0;
    // The position of the movie's end, once known.
    std::optional<std::int64_t> m_end;
};

} // namespace orvel
