#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// What a device pipeline records, and into which file.
struct DevicePipelineSettings {
    QString moviePath;
    // In the display server's device pixels.
    QRect nativeRect;
    // The X server, as $DISPLAY spells it; empty for the one $DISPLAY names.
    QByteArray displayName;
    // The sound server's source to record, if any, and its name as the
    // microphone's menu shows it, for the errors.
    std::optional<QString> microphone;
    QString microphoneName;
    VideoTrackSettings video;
    AudioTrackSettings audio;
    // Drawn over every frame of the screen before it is encoded, on the
    // pipeline's thread: the rectangle's 32-bit pixels, line after line.
    std::function<void(std::uint8_t* pixels, int bytesPerLine, QSize size)> drawOverFrame;
};

struct DevicePipelineError {
    enum class Kind {
        unsupportedDisplay, // not an X server
        grabFailed,         // the X server would not give the rectangle
        microphoneFailed,   // the sound server would not give the source
        screenLost,         // the display went away under the recording
        microphoneLost,     // the microphone went away under the recording
        microphoneStoppedAnswering, // the sound server gave no sound for too long (it hangs)
        movieFailed,        // the movie could not be written: see movie
    };

    Kind kind = Kind::grabFailed;
    QString detail;
    // For movieFailed: how the movie failed.
    MovieWriterError movie;

    QString description() const;

    bool operator==(const DevicePipelineError&) const = default;
};

// The events of a running pipeline, called on its own thread.
struct DevicePipelineEvents {
    // The first frame was taken into the movie.
    std::function<void()> didStart;
    // An input failed: nothing more is recorded, finished follows.
    std::function<void(DevicePipelineError)> stoppedByItself;
    // The movie is closed: whole and with at least one frame, or why not. A
    // movie that failed leaves no file.
    std::function<void(Result<void, DevicePipelineError>)> finished;
};

// Records the screen (and a microphone) through the FFmpeg devices, reading,
// encoding and writing on one thread of its own. While paused, the inputs are
// still read, and what they give is dropped; the paused span is cut out of
// the movie's time line, so the movie shows no gap.
class DevicePipeline {
public:
    virtual ~DevicePipeline() = default;

    virtual void start(DevicePipelineEvents events) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the recording; finished follows.
    virtual void stop() = 0;
};

} // namespace orvel
