#pragma once

#include "app/recording/RecordingError.h"
#include "app/recording/RecordingOptions.h"

#include "Platform/core/Result.h"

#include <QRectF>
#include <QScreen>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

class AnyScreenRecorder;

// The movie's path, or why there is no movie.
using RecordingResult = Result<QString, RecordingError>;

// What a recorder reports, always on the main thread.
class ScreenRecorderDelegate {
public:
    virtual ~ScreenRecorderDelegate() = default;

    virtual void screenRecorderDidFailToStart(AnyScreenRecorder& recorder, const RecordingError& error) = 0;
    // The running capture stopped by itself.
    virtual void screenRecorderDidStop(AnyScreenRecorder& recorder, const RecordingError& error) = 0;
    virtual void screenRecorderDidStart(AnyScreenRecorder& recorder) = 0;
    virtual void screenRecorderDidFinish(AnyScreenRecorder& recorder, const RecordingResult& result) = 0;
    virtual void screenRecorderDidPause(AnyScreenRecorder& recorder) = 0;
    virtual void screenRecorderDidResume(AnyScreenRecorder& recorder) = 0;
};

// One recording of one rectangle of one screen into a movie file. Used on
// the main thread; each operation returns at once and its outcome comes
// later, through the completion or the delegate, on the main thread.
class AnyScreenRecorder {
public:
    using StartCompletion = std::function<void(const std::optional<RecordingError>& failure)>;

    virtual ~AnyScreenRecorder() = default;

    // Not owned; it outlives the recorder.
    virtual void setDelegate(ScreenRecorderDelegate* delegate) = 0;
    virtual ScreenRecorderState state() const = 0;
    // The recorded rectangle, in the convention of the recorder.
    virtual QRectF selectionRectangle() const = 0;
    virtual QScreen* screen() const = 0;
    virtual bool isRecording() const = 0;

    // A failure comes either through the completion or as the delegate's
    // did-fail-to-start, never both.
    virtual void start(StartCompletion completion) = 0;
    // Ends the recording and finishes the movie file.
    virtual void stop() = 0;
    // Ends the recording after its capture stopped by itself; the completion
    // runs once the movie file is closed.
    virtual void abort(std::function<void()> completion) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

} // namespace orvel
