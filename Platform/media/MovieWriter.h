#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/HostClock.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

struct MovieWriterError {
    enum class Kind {
        noSpace,          // the disk filled up
        permissionDenied, // the movie's folder cannot be written
        noEncoder,        // this machine's FFmpeg lacks the H.264 or AAC encoder
        nothingRecorded,  // finished without a single video frame
        writeFailed,      // any other failure of the file or the encoders
        // Only of a recovery: the unfinished file holds no movie that can be read.
        unreadable,
        // Only of a recovery: a recording that still runs writes the unfinished file.
        stillWritten,
        // Only of a recovery: the program ends before it; the unfinished file stays.
        stopped,
    };

    Kind kind = Kind::writeFailed;
    QString detail; // what the encoder or the system said, for the log

    bool operator==(const MovieWriterError&) const = default;
};

// H.264 video (yuv420p) of a fixed encoded size.
struct VideoTrackSettings {
    QSize encodedSize;           // odd sides are rounded down to even by the writer only
    int constantRateFactor = 23; // x264's crf: lower is better
    int framesPerSecond = 30;    // the rate the frames come at, which the encoder plans for
};

// AAC audio.
struct AudioTrackSettings {
    int channels = 1;
    int sampleRate = 16000;
};

// One screen frame. The writer scales it to the track's encoded size.
struct VideoFrame {
    QImage image;
    HostTime presentationTime{};
};

// Interleaved 32-bit float samples at their own rate and channel count; the
// writer resamples to the track's.
struct AudioBuffer {
    QByteArray samples;
    int sampleRate = 48000;
    int channels = 1;
    HostTime presentationTime{};

    // How long the samples sound.
    std::chrono::nanoseconds length() const
    {
        if (sampleRate <= 0 || channels <= 0)
            return {};
        const qsizetype count = samples.size() / (qsizetype(sizeof(float)) * channels);
        return std::chrono::nanoseconds(std::int64_t(count) * 1'000'000'000 / sampleRate);
    }
};

// Writes one MP4 movie from frames and sample buffers stamped on the host
// clock. The file's time line starts at the session's start time. Appends are
// taken on any thread and encoded on the writer's own, behind a backlog of up
// to three seconds of frames within 96 MiB and thirty seconds of sound: an
// encoder held back for a while by a busy machine loses nothing. What comes
// while a track's backlog is full is left out, never queued without bound,
// and the finish logs once how much of each track was left out. A source
// that can wait asks whether a track is ready.
class MovieWriter {
public:
    virtual ~MovieWriter() = default;

    // Nothing is written before the session starts; a frame or buffer stamped
    // before the start is dropped.
    virtual void startSession(HostTime at) = 0;
    virtual bool isReadyForMoreVideo() const = 0;
    virtual bool isReadyForMoreAudio() const = 0;
    virtual void appendVideo(VideoFrame frame) = 0;
    virtual void appendAudio(AudioBuffer buffer) = 0;

    // Runs once, on the writer's thread, when the movie can no longer be
    // written (its disk is full): nothing after it is written, and the finish
    // fails with the same error. A writer that learns of failures only at
    // its finish never runs it.
    virtual void whenWritingFails(std::function<void(MovieWriterError)> failed) { (void)failed; }

    // Ends the movie at the time given, writes the trailer and checks that it
    // was written whole and holds at least one video frame. The completion
    // runs once, on the writer's thread.
    virtual void finish(HostTime endOfSession, std::function<void(Result<void, MovieWriterError>)> completion) = 0;
};

// Opens the movie file for writing (FFmpeg comes with its module on first
// use). No audio track when audio is none.
Result<std::unique_ptr<MovieWriter>, MovieWriterError> openMovieWriter(const QString& path,
    const VideoTrackSettings& video, const std::optional<AudioTrackSettings>& audio);

// Loads FFmpeg's module now, which the first movie would otherwise load: it
// takes a few hundred milliseconds. Any thread but the main one.
void prepareMovieWriting();

} // namespace orvel
