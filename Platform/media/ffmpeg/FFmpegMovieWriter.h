#pragma once

#include "Platform/media/MovieWriter.h"
#include "Platform/media/ffmpeg/AudioTrackEncoder.h"
#include "Platform/media/ffmpeg/EncodingThread.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"
#include "Platform/media/ffmpeg/VideoTrackEncoder.h"
#include "Platform/modules/ModuleObject.h"

#include <atomic>

namespace orvel {

// The movie writer on FFmpeg: x264 and AAC into an MP4, encoded on a thread
// of its own, behind queues of a few frames and buffers.
class FFmpegMovieWriter final : public MovieWriter {
public:
    // How many appended frames and buffers may wait for the encoder.
    static constexpr int kVideoQueueLength = 8;
    static constexpr int kAudioQueueLength = 32;

    static Result<std::unique_ptr<MovieWriter>, MovieWriterError> open(const QString& path,
        const VideoTrackSettings& video, const std::optional<AudioTrackSettings>& audio);
    ~FFmpegMovieWriter() override;

    void startSession(HostTime at) override;
    bool isReadyForMoreVideo() const override;
    bool isReadyForMoreAudio() const override;
    void appendVideo(VideoFrame frame) override;
    void appendAudio(AudioBuffer buffer) override;
    void finish(HostTime endOfSession, std::function<void(Result<void, MovieWriterError>)> completion) override;

private:
    FFmpegMovieWriter() = default;
    void encode(const VideoFrame& frame);
    void encode(const AudioBuffer& buffer);
    Result<void, MovieWriterError> finishOnThread(HostTime endOfSession);

    ModuleObject m_counted;
    // In the order they must go: the tracks write into the muxer.
    std::unique_ptr<MovieMuxer> m_muxer;
    std::unique_ptr<VideoTrackEncoder> m_video;
    std::unique_ptr<AudioTrackEncoder> m_audio;
    std::atomic<int> m_videoQueued = 0;
    std::atomic<int> m_audioQueued = 0;
    // Read and written on the encoding thread only.
    std::optional<HostTime> m_sessionStart;
    bool m_finished = false;
    // Last, so that its queued work ends before the tracks go.
    EncodingThread m_thread;
};

} // namespace orvel
