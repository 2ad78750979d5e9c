#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/recording/ScreenRecordingError.h"

#include <functional>

namespace orvel {

// Frames of a rectangle of the screen, the pointer drawn in, stamped on the
// host clock as they are read, at a steady rate. Back ends come from the
// PlatformLoader.
class ScreenFrameSource {
public:
    // The queue the frames and the stop arrive on, one at a time.
    static constexpr const char* deliveryQueueLabel = "ScreenRecorder.VideoSampleBufferQueue";
    // Frames delivered and not yet returned from the handler: a frame read
    // while they hold this many bytes (or, for large frames, while this many
    // frames are out) is dropped. 18 frames of 1280 x 720, over half a
    // second: a busy machine holds the handler back that long now and then.
    // A repeat of the last frame read holds no pixels of its own and is not
    // counted there.
    static constexpr qsizetype maxBytesInFlight = 64 * 1024 * 1024;
    static constexpr int leastFramesInFlight = 6;
    static constexpr int framesPerSecond = 30;

    using FrameHandler = std::function<void(VideoFrame)>;
    // The source stopped by itself; no frame follows.
    using StopHandler = std::function<void(ScreenRecordingError)>;

    virtual ~ScreenFrameSource() = default;

    // Starts reading; fails when the display cannot be read at all.
    virtual Result<void, ScreenRecordingError> start(FrameHandler onFrame, StopHandler onStop) = 0;
    // Stops reading. The frames read before it are handed over first; when
    // it returns no frame and no stop is delivered any more. Also from the
    // delivery queue, where the frames behind the caller are not handed over.
    virtual void stop() = 0;
    // Frames lost: read while too many were in flight, or never read because
    // the reading stalled for longer than the last frame is repeated.
    virtual int droppedFrames() const = 0;
};

} // namespace orvel
