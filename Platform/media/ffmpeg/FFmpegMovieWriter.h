#pragma once

#include "Platform/media/MovieWriter.h"
#include "Platform/media/ffmpeg/AudioTrackEncoder.h"
#include "Platform/media/ffmpeg/EncodingBacklog.h"
#include "Platform/media/ffmpeg/EncodingThread.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"
#include "Platform/media/ffmpeg/PictureConverter.h"
#include "Platform/media/ffmpeg/VideoTrackEncoder.h"
#include "Platform/modules/ModuleObject.h"

#include <mutex>

namespace orvel {

// The movie writer on FFmpeg: x264 and AAC into an MP4, encoded on a thread
// of its own. A frame is converted to the encoder's picture on the thread that
// appends it, so that the encoding thread only encodes and a waiting frame
// holds the movie's 1.5 bytes a pixel rather than the screen's 4.
class FFmpegMovieWriter final : public MovieWriter {
public:
    static Result<std::unique_ptr<MovieWriter>, MovieWriterError> open(const QString& path,
        const VideoTrackSettings& video, const std::optional<AudioTrackSettings>& audio);
    ~FFmpegMovieWriter() override;

    void startSession(HostTime at) override;
    bool isReadyForMoreVideo() const override;
    bool isReadyForMoreAudio() const override;
    void appendVideo(VideoFrame frame) override;
    void appendAudio(AudioBuffer buffer) override;
    void whenWritingFails(std::function<void(MovieWriterError)> failed) override;
    void finish(HostTime endOfSession, std::function<void(Result<void, MovieWriterError>)> completion) override;

private:
    FFmpegMovieWriter() = default;
    FFmpegFrame convertedAnew(QImage image);
    void encode(AVFrame& picture, HostTime presentationTime);
    void encode(const AudioBuffer& buffer);
    Result<void, MovieWriterError> finishOnThread(HostTime endOfSession);
    // Tells of the file's first failed write, once.
    void tellWritingFailure();
    // One line for the movie, when anything of it was left out.
    void logWhatWasLeftOut(std::int64_t framesHeld) const;

    ModuleObject m_counted;
    // In the order they must go: the tracks write into the muxer.
    std::unique_ptr<MovieMuxer> m_muxer;
    std::unique_ptr<VideoTrackEncoder> m_video;
    std::unique_ptr<AudioTrackEncoder> m_audio;
    std::chrono::nanoseconds m_frameInterval{};
    // Converts the appended frames on the threads that append them, one at a
    // time; the last picture converted, for the same picture handed over again.
    std::unique_ptr<PictureConverter> m_appendedFrames;
    std::shared_ptr<AVFrame> m_lastPicture;
    qint64 m_lastPictureKey = 0;
    std::mutex m_appendedFramesMutex;
    EncodingBacklog m_videoBacklog{kMovieFrameBacklog};
    EncodingBacklog m_audioBacklog{kMovieSoundBacklog};
    // Read and written on the encoding thread only.
    std::optional<HostTime> m_sessionStart;
    bool m_finished = false;
    std::function<void(MovieWriterError)> m_whenWritingFails;
    // Last, so that its queued work ends before the tracks go.
    EncodingThread m_thread;
};

} // namespace orvel
