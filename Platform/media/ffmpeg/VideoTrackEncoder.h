#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"
#include "Platform/media/ffmpeg/PictureConverter.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <chrono>
#include <memory>
#include <optional>

namespace orvel {

// x264's settings for one encoder of the track.
enum class EncoderTuning {
    // As good a picture as the bytes allow: frame threads and a lookahead of
    // ten frames, over which x264 also spends its bits where the picture
    // stays (a screen that is still, text): it holds about twenty frames
    // (its lookahead, its frame threads and theirs) before its first packet.
    lasting,
    // For a recording's first frame alone, which it gives at once when
    // drained: slice threads and a lookahead as long as the B-frames. Its
    // packet is the recording's first fragment, on the disk with the first
    // frame also where a busy machine's encoder takes in a few frames a
    // second, and the lasting settings would hold twenty frames first.
    quickStart,
    // For a recording whose encoder falls behind (a busy machine): x264's
    // superfast preset, with the same headers, takes about half the time
    // for a frame at some more bytes, where frames left out would leave the
    // movie still.
    hurried,
};

// The H.264 track of a movie: pictures of any size and 32-bit pixel layout
// are scaled to the encoded size, converted to yuv420p and encoded with x264.
// Times strictly rise: a picture at or before the one before is dropped.
class VideoTrackEncoder {
public:
    static Result<std::unique_ptr<VideoTrackEncoder>, MovieWriterError> open(MovieMuxer& muxer,
                                                                              const VideoTrackSettings& settings);
    ~VideoTrackEncoder();

    VideoTrackEncoder(const VideoTrackEncoder&) = delete;
    VideoTrackEncoder& operator=(const VideoTrackEncoder&) = delete;

    QSize encodedSize() const;
    // Converts pictures, on any one thread, for encodeConverted().
    std::unique_ptr<PictureConverter> makeConverter() const;

    // pixels: the picture's lines, of bytesPerLine each; sinceStart: its time
    // on the movie's time line.
    void encode(const std::uint8_t* pixels, int bytesPerLine, QSize size, AVPixelFormat layout,
                std::chrono::nanoseconds sinceStart);
    // A decoded picture of any size and pixel format.
    void encode(const AVFrame& picture, std::chrono::nanoseconds sinceStart);
    // A picture one of this track's converters made; the encoder may keep it.
    void encodeConverted(AVFrame& picture, std::chrono::nanoseconds sinceStart);
    // Encodes what the encoder still holds; nothing can follow.
    void flush();
    // A recording's encoder is told, before a frame, how full the frames
    // that wait for it make their bound (0 to 1; sinceStart: the frame's
    // time): one that falls behind takes quicker settings until it has kept
    // up for a while.
    void keepUpWith(double backlogFullness, std::chrono::nanoseconds sinceStart);
    // The frames of the movie: the quick start's, which the lasting
    // encoder's first takes the place of, is not one.
    std::int64_t framesWritten() const { return m_muxer.packetsWritten(*m_stream) - (m_pictureGivenAgain ? 1 : 0); }

private:
    VideoTrackEncoder(MovieMuxer& muxer, const VideoTrackSettings& settings) : m_muxer(muxer), m_settings(settings) {}
    // Ends the quick start after the first picture: the lasting encoder
    // begins again with that picture.
    void takeTheLastingEncoder(AVFrame& firstPicture);
    // Drains the encoder into the movie and goes on with one of the tuning
    // given; false, and the encoder stays, when that one cannot follow it.
    bool takeOver(EncoderTuning tuning);
    void encodePlanes(const std::uint8_t* const* planes, const int* bytesPerLine, QSize size, AVPixelFormat layout,
                      std::chrono::nanoseconds sinceStart);
    void send(const AVFrame* frame);
    std::int64_t trackTime(std::chrono::nanoseconds sinceStart) const;
    bool risesPastTheLast(std::int64_t time) const;

    MovieMuxer& m_muxer;
    const VideoTrackSettings m_settings;
    AVCodecContext* m_encoder = nullptr;
    EncoderTuning m_tuning = EncoderTuning::lasting;
    // A recording's encoder for its first picture.
    bool m_quickStart = false;
    // Since when, on the movie's time line, a hurried encoder has kept up.
    std::optional<std::chrono::nanoseconds> m_keptUpSince;
    // The lasting encoder was given the first picture again.
    bool m_pictureGivenAgain = false;
    AVStream* m_stream = nullptr;
    AVPacket* m_packet = nullptr;
    // For the pictures given to encode() on the encoding thread.
    std::unique_ptr<PictureConverter> m_converter;
    std::int64_t m_lastTime = AV_NOPTS_VALUE;
};

} // namespace orvel
