#pragma once

#include "Platform/media/MovieWriter.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/MicrophoneError.h"
#include "Platform/recording/ScreenRecordingError.h"

#include <QString>

#include <cstdint>

namespace orvel {

// The codes under which the recording alert describes a recorder's failure.
// The numbers are those of the table of short texts; a failure with no known
// cause has none.
namespace RecordingErrorCode {
inline constexpr int none = 0;
inline constexpr int deviceBusy = -11804;
inline constexpr int nothingRecorded = -11805;
inline constexpr int diskFull = -11807;
inline constexpr int deviceDisconnected = -11808;
inline constexpr int encoderNotFound = -11834;
inline constexpr int screenCaptureFailed = -11844;
inline constexpr int notAuthorized = -11852;
} // namespace RecordingErrorCode

// Who failed: the recorder, whose codes are those of the table of short
// texts, or the system around it (a file or a folder the recording needs),
// whose code is the system's own and means nothing to the table.
enum class RecordingErrorOrigin { recorder, system };

// The input whose going away stopped a recording, when one did.
enum class RecordingInput { none, screen, microphone };

// A recording that could not start, stopped by itself or could not be
// finished: its own description and, for a known cause, its code.
struct RecordingError {
    int code = RecordingErrorCode::none;
    QString description;
    RecordingErrorOrigin origin = RecordingErrorOrigin::recorder;
    RecordingInput lostInput = RecordingInput::none;

    QString localizedDescription() const { return description; }

    bool operator==(const RecordingError&) const = default;

    static RecordingError cantGetScreenId();
    static RecordingError displayNotShareable(std::uint32_t displayId);
    // The movie writer's failure under the code of its cause.
    static RecordingError fromMovieWriter(const MovieWriterError& error);
    // The screen's frames could not be read, or stopped coming.
    static RecordingError fromScreenRecording(const ScreenRecordingError& error);
    // The sound server would not give the microphone, or lost it.
    static RecordingError fromMicrophone(const MicrophoneError& error);
    static RecordingError fromDevicePipeline(const DevicePipelineError& error);
    // A failure of the system with its own code (an errno value).
    static RecordingError system(int code, QString description);
};

// What the recording alert says of the error: the short text the table holds
// for its code, else the error's own description.
QString recordingErrorDescription(const RecordingError& error);

} // namespace orvel
