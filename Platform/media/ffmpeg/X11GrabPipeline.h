#pragma once

#include "Platform/media/ffmpeg/AudioTrackEncoder.h"
#include "Platform/media/ffmpeg/MovieMuxer.h"
#include "Platform/media/ffmpeg/PulseDeviceReader.h"
#include "Platform/media/ffmpeg/VideoTrackEncoder.h"
#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/PausedSpans.h"
#include "Platform/recording/SampleTimeLine.h"
#include "Platform/recording/SoundHeldBack.h"
#include "Platform/recording/SoundInput.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orvel {

// The pipeline on libavdevice's x11grab for the screen, a record stream of
// the sound server for the microphone, and the writer's encoders for the
// movie. One thread reads the screen, encodes and writes; the microphone is
// read on a second one that only hands its sound over (see
// PulseDeviceReader). A microphone that gives no sound for longer than any
// block stopped answering: the recording stops by itself. The inputs stamp
// their packets with the wall clock in microseconds, the screen's with the
// time of the frame, the microphone's with the time they were read; the
// movie's time line starts at the first frame.
class X11GrabPipeline final : public DevicePipeline {
public:
    static Result<std::unique_ptr<DevicePipeline>, DevicePipelineError> open(const DevicePipelineSettings& settings);
    ~X11GrabPipeline() override;

    void start(DevicePipelineEvents events) override;
    void pause() override;
    void resume() override;
    void stop() override;

private:
    X11GrabPipeline() = default;
    void run();
    // Reads the screen's next frame and the sound that came meanwhile; an
    // error when an input failed.
    std::optional<DevicePipelineError> readOnce();
    // Encodes the sound read since the last call; the error that ended it,
    // or that it stopped coming.
    std::optional<DevicePipelineError> encodeSoundTaken();
    // While the microphone gives nothing: whether the sound server has
    // neither given sound nor answered for the bound; asks it again meanwhile.
    bool soundServerStoppedAnswering();
    // One line for the movie when sound was left out.
    void logSoundLeftOut() const;
    void encodeFrame(AVPacket& packet);
    // Encodes the sound kept back, once no piece of its block may follow
    // any more, or at once when asked.
    void encodeSoundKeptBack(bool whatMayFollow);
    // Encodes a run of the packets kept back, read together, where their
    // whole count places them; frees them.
    void encodeSoundRun(std::deque<AVPacket*>::iterator first, std::deque<AVPacket*>::iterator last,
                        int bytesPerFrame);
    // Silence from where the sound placed so far ends up to the time, on the
    // inputs' clock, when it is more than atLeast.
    void giveSilence(PausedSpans::Time upTo, std::chrono::milliseconds atLeast);
    void encodeSound(const AVPacket& packet, PausedSpans::Time captured);
    // The end of the last frame's time, on the movie's time line.
    PausedSpans::Time movieEnd() const;
    Result<void, DevicePipelineError> finishMovie();

    ModuleObject m_counted;
    std::unique_ptr<MovieMuxer> m_muxer;
    std::unique_ptr<VideoTrackEncoder> m_video;
    std::unique_ptr<AudioTrackEncoder> m_audio;
    AVFormatContext* m_screen = nullptr;
    // Until the recording starts; then the reader's.
    std::unique_ptr<SoundInput> m_microphone;
    std::shared_ptr<PulseDeviceReader> m_soundReader;
    // The layout of the samples in the microphone's packets.
    struct SoundFormat {
        AVSampleFormat layout = AV_SAMPLE_FMT_NONE;
        int channels = 0;
        int rate = 0;
    } m_soundFormat;
    std::chrono::steady_clock::time_point m_lastSoundAt;
    // The microphone's packets whose block may still bring pieces, each
    // stamped with the time it was read; and where the count of the samples
    // places them.
    std::deque<AVPacket*> m_soundKeptBack;
    std::optional<SampleTimeLine> m_soundTimeLine;
    // Where the sound begins while none has been placed, on the inputs' clock.
    PausedSpans::Time m_startedAt{};
    // How far behind the moment a silent source's silence is given, and how
    // long the stop waits for a block.
    SoundHeldBack m_heldBack{std::chrono::milliseconds(2500)};
    // Whether the sound server still answers while the microphone gives
    // nothing, asked on a thread of its own (the screen is read meanwhile),
    // which may outlive the pipeline; and when it last answered.
    struct ServerAsked {
        ModuleObject counted;
        std::chrono::steady_clock::time_point askedAt;
        std::atomic<bool> done = false;
        std::atomic<bool> answered = false;
    };
    std::shared_ptr<ServerAsked> m_serverAsked;
    std::chrono::steady_clock::time_point m_lastAnswerAt;
    AVPacket* m_packet = nullptr;
    DevicePipelineEvents m_events;
    std::function<void(std::uint8_t*, int, QSize)> m_drawOverFrame;
    // The microphone as its menu names it, for the errors.
    QString m_microphoneName;
    PausedSpans m_paused;
    // On the time line without the pauses.
    std::optional<PausedSpans::Time> m_firstFrameTime;
    // On the movie's time line.
    PausedSpans::Time m_lastTime{};
    bool m_started = false;
    bool m_finished = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace orvel
