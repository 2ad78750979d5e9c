#pragma once

#include "Platform/media/MovieWriter.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

// A screen frame as the frame source hands it over. Only a complete frame
// holds a whole picture of the screen; the others are never written.
struct StreamFrame {
    enum class Status { complete, other };

    VideoFrame frame;
    Status status = Status::complete;
};

// Takes the screen frames and the microphone buffers of one recording and
// appends them to the movie writer on one time line: it starts at the first
// complete frame, with the sound captured from that moment on, and has every
// pause cut out. Frames arrive on the frame source's queue, buffers on the
// microphone's, pause and resume on the main thread; one lock keeps the three
// in step. Everything goes to the writer, which keeps what its encoder is
// behind on for a while and counts what it has to leave out.
class StreamOutput {
public:
    // The writer outlives the output; the clock tells when the microphone's
    // buffers arrive.
    explicit StreamOutput(MovieWriter& writer, std::function<HostTime()> clock = hostClockNow);

    void appendVideo(const StreamFrame& frame);
    // A buffer's time is where its samples' count places it, which a burst
    // can still move: a source that hands a block of seconds over arrives in
    // pieces, and the first piece looks as if it had just been heard until
    // the rest shows how much came at once. So the last buffers stay back
    // until one follows them without moving them, and a piece that lies
    // before the end of those kept back puts them back to back before it.
    // The buffers kept back are also taken when no piece of their block came
    // for half a second, so that the sound of a source that works in blocks
    // reaches the movie as it comes, not a block later: such a source's
    // blocks come a few milliseconds early or late, so one following the
    // ones before exactly may never come.
    void appendAudio(const AudioBuffer& buffer);
    // Takes the sound kept back as it lies now: the movie closes.
    void settleSound();
    // Takes the sound kept back once no piece of its block came for half a
    // second, as frames and buffers do when they come: a stop asks while it
    // waits for the last sound, as no frame comes any more and the next
    // buffer may be a block away.
    void settleWholeBlocks();

    // Everything captured from the pause to the resume is dropped, sample by
    // sample, whenever it arrives: the sound captured before the pause is
    // kept though it arrives while paused, as a source that hands its sound
    // over in blocks of seconds brings it. What follows is moved back by the
    // paused span. A second pause while paused keeps the first one's time.
    void pause(HostTime at = hostClockNow());
    void resume(HostTime at = hostClockNow());
    bool isPaused() const;

    // The movie time of the last frame written; where the session ends.
    std::optional<HostTime> latestVideoSampleTime() const;

    // Ends the sound at the movie time, where the picture ended: what lies
    // past it is cut off. The sound of a source that hands it over in blocks
    // comes seconds after the frames of the same moment: `reached` runs once
    // the sound appended reaches the time, at once when it has, or on the
    // microphone's queue when a buffer takes it there.
    void endSoundAt(HostTime movieTime, std::function<void()> reached);

private:
    struct PausedSpan {
        HostTime begin;
        std::optional<HostTime> end; // none while paused
    };

    // Under the lock: the frame on the time line, the first starting it.
    void appendFrame(const StreamFrame& frame);
    // Under the lock: the buffers kept back that a new one leaves where they
    // are, taken; none while the new one moves them.
    std::vector<AudioBuffer> settledBy(const AudioBuffer& buffer);
    // Under the lock: the buffers kept back once no piece of their block
    // came for long, taken; none else.
    std::vector<AudioBuffer> settledByTheirAge();
    // Under the lock: takes those settled; the waiter for the sound's end,
    // when the sound now reaches it.
    std::function<void()> takeAllSettled(const std::vector<AudioBuffer>& settled);
    // Under the lock: a buffer whose time stays, before or after the first frame.
    void takeSettled(const AudioBuffer& buffer);
    // Under the lock: the buffer on the time line from the first frame on.
    void appendAudioInSession(const AudioBuffer& buffer);
    // Under the lock: the part outside the pauses, or of it what lies after
    // the last buffer written when it begins no later than that one: a
    // block a few milliseconds early after one cut at the first frame or at
    // a resume. Left out whole, it was seconds of silence.
    std::optional<AudioBuffer> soundNotWrittenYet(const AudioBuffer& part) const;
    // Under the lock: the parts of the buffer captured outside the pauses.
    std::vector<AudioBuffer> soundOutsideThePauses(const AudioBuffer& buffer) const;
    // Under the lock: the waiter for the sound's end, once the sound has
    // reached it, taken.
    std::function<void()> takeSoundEndReached();
    // Under the lock: keeps a buffer that came before the first frame, which
    // its own queue may still be bringing; a second of sound at most.
    void keepUntilTheSessionStarts(const AudioBuffer& buffer);
    // Under the lock: whether a frame captured then was taken in a pause.
    bool capturedWhilePaused(HostTime captured) const;
    // Under the lock: the capture time minus the pauses before it; a time in
    // a pause is where that pause begins in the movie.
    HostTime movieTime(HostTime captured) const;

    MovieWriter& m_writer;
    mutable std::mutex m_mutex;
    std::vector<PausedSpan> m_pausedSpans; // the last one open while paused
    std::optional<HostTime> m_firstVideoSampleTime; // as captured
    std::optional<HostTime> m_latestVideoSampleTime; // movie time
    struct WrittenSound {
        HostTime begin;
        HostTime end;
    };
    std::optional<WrittenSound> m_latestAudioSample; // movie time
    std::optional<HostTime> m_soundEnd; // movie time the sound taken reaches
    std::optional<HostTime> m_soundEndsAt; // movie time
    std::function<void()> m_soundEndReached;
    std::deque<AudioBuffer> m_audioBeforeTheFirstFrame;
    std::vector<AudioBuffer> m_unsettledAudio; // back to back, as captured
    std::function<HostTime()> m_clock;
    HostTime m_lastBufferArrived{};
};

} // namespace orvel
