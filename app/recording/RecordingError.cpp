/*
 * Turns the failures of the movie writer, the screen source, the microphone and the device
 * pipeline into one error type, and finds the text the alert shows for it. The converters pick a
 * code, carry the source's own words along as the description and, when an input went away
 * mid-recording, name it in lostInput. The lookup at the end searches the table by code, and a
 * text found there hides the description. Choosing a code, or none, therefore decides which words
 * the user reads.
 */
#include "app/recording/RecordingError.h"

#include <array>
#include <utility>

namespace orvel {

namespace {

// The short texts of the recording alert by code. A null text leaves the
// error's own description in place.
constexpr std::array<std::pair<int, const char*>, 59> shortTexts {{
    {-11800, "Unknown"},
    {-11801, "Out of memory"},
    {-11802, nullptr},
    {-11803, "Session not running"},
    {-11804, "Device already used by another session"},
    {-11805, "Nothing has been recorded. Please try again"},
    {-11806, "Session configuration changed"},
    {-11807, "Dis full"},
    {-11808, "Device was disconnected"},
    {-11809, "Media changed"},
    {-11810, "Maximum duration reached"},
    {-11811, "Maximum file size reached"},
    {-11812, "Media discontinuity"},
    {-11813, "Maximum number of samples for file format reached"},
    {-11814, "Device not connected"},
    {-11815, "Device in use by another application"},
    {-11816, nullptr},
    {-11817, "Device locked for configuration by another process"},
    {-11818, nullptr},
    {-11819, nullptr},
    {-11820, "Export failed"},
    {-11821, "Decode failed"},
    {-11822, "Invalid source media"},
    {-11823, "File already exists"},
    {-11824, "Composition track segments not contiguous"},
    {-11825, "Invalid composition track segment duration"},
    {-11826, "Invalid composition track segment source start time"},
    {-11827, "Invalid composition track segment source duration"},
    {-11828, "File format not recognized"},
    {-11829, "File failed to parse"},
    {-11830, "Maximum still image capture requests exceeded"},
    {-11831, "Content is protected"},
    {-11832, "No image at time"},
    {-11833, "Decoder not found"},
    {-11834, "Encoder not found"},
    {-11835, "Content is not authorized"},
    {-11836, "Application is not authorized"},
    {-11837, nullptr},
    {-11838, "Operation not supported for asset"},
    {-11839, "Decoder temporarily unavailable"},
    {-11840, "Encoder temporarily unavailable"},
    {-11841, "Invalid video composition"},
    {-11842, "Reference forbidden by reference policy"},
    {-11843, "Invalid output URL path extension"},
    {-11844, "Screen capture failed"},
    {-11845, "Display was disabled"},
    {-11846, "Torch level unavailable"},
    {-11847, nullptr},
    {-11848, "Incompatible asset"},
    {-11849, "Failed to load media data"},
    {-11850, "Server incorrectly configured"},
    {-11851, nullptr},
    {-11852, "Application is not authorized to use device"},
    {-11853, "Failed to parse"},
    {-11854, "File type does not support sample references"},
    {-11855, "Undecodable media data"},
    {-11856, "AirPlay controller requires internet"},
    {-11857, "AirPlay receiver requires internet"},
    {-11858, "Video compositor failed"},
}};

// Kinds without a code of their own break out to none, and the alert then shows the error's
// description. With no default label, a compiler can warn here when a new kind is added.
int codeOf(MovieWriterError::Kind kind)
{
    switch (kind) {
    case MovieWriterError::Kind::noSpace:
        return RecordingErrorCode::diskFull;
    case MovieWriterError::Kind::permissionDenied:
        return RecordingErrorCode::notAuthorized;
    case MovieWriterError::Kind::noEncoder:
        return RecordingErrorCode::encoderNotFound;
    case MovieWriterError::Kind::nothingRecorded:
        return RecordingErrorCode::nothingRecorded;
    case MovieWriterError::Kind::writeFailed:
    case MovieWriterError::Kind::unreadable:
    case MovieWriterError::Kind::stillWritten:
    case MovieWriterError::Kind::stopped:
        break;
    }
    return RecordingErrorCode::none;
}

} // namespace

// Carries no code, so the alert shows this sentence as it stands.
RecordingError RecordingError::cantGetScreenId()
{
    return {RecordingErrorCode::none, QStringLiteral("Can't get screen id")};
}

// The number is put into the text because nothing else in the error keeps it: display 7 gives
// "Can't find display with ID 7 in sharable content".
RecordingError RecordingError::displayNotShareable(std::uint32_t displayId)
{
    return {RecordingErrorCode::none, QStringLiteral("Can't find display with ID %1 in sharable content").arg(displayId)};
}

// Takes the writer's detail as the description and, unlike the other converters, replaces an empty
// one, so that the alert has something to say.
RecordingError RecordingError::fromMovieWriter(const MovieWriterError& error)
{
    RecordingError recording {codeOf(error.kind), error.detail};
    if (recording.description.isEmpty()) {
        // The lookup helps only when there is a code: for none it would hand back the same empty
        // description, hence the fixed sentence. With nothingRecorded and no detail, the code is
        // -11805 and the description becomes "Nothing has been recorded. Please try again".
        recording.description = recording.code == RecordingErrorCode::none
                                    ? QStringLiteral("The movie could not be written")
                                    : recordingErrorDescription(recording);
    }
    return recording;
}

RecordingError RecordingError::fromScreenRecording(const ScreenRecordingError& error)
{
    switch (error.kind) {
    // Leaves the switch for the return without a code, so that the alert uses the error's own
    // words.
    case ScreenRecordingError::Kind::unsupportedDisplay:
        break;
    case ScreenRecordingError::Kind::grabFailed:
        return {RecordingErrorCode::screenCaptureFailed, error.description()};
    // Both kinds count as losing the screen. The code -11808 makes the alert say "Device was
    // disconnected", which does not tell which device; lostInput does.
    case ScreenRecordingError::Kind::connectionLost:
    case ScreenRecordingError::Kind::geometryChanged:
        return {RecordingErrorCode::deviceDisconnected, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::screen};
    }
    return {RecordingErrorCode::none, error.description()};
}

RecordingError RecordingError::fromMicrophone(const MicrophoneError& error)
{
    // An unknown or refused source is named in the description: the alert's
    // short text would not say which microphone.
    switch (error.kind) {
    // The alert shows the short text of the code here, while the microphone's own description
    // stays readable through localizedDescription.
    case MicrophoneError::Kind::vanished:
        return {RecordingErrorCode::deviceDisconnected, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::microphone};
    // The alert says it in the error's own words: the short text would have
    // the microphone disconnected.
    case MicrophoneError::Kind::stoppedAnswering:
        return {RecordingErrorCode::none, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::microphone};
    case MicrophoneError::Kind::unknownSource:
    case MicrophoneError::Kind::refused:
    case MicrophoneError::Kind::unanswered:
        break;
    }
    // These kinds leave lostInput at none, so they are not taken for a microphone that went away
    // during a recording.
    return {RecordingErrorCode::none, error.description()};
}

// Gives the screen and microphone causes the same codes and lost inputs as fromScreenRecording and
// fromMicrophone do, so that both kinds of recorder report alike. A change to one mapping belongs
// in the other too.
RecordingError RecordingError::fromDevicePipeline(const DevicePipelineError& error)
{
    switch (error.kind) {
    case DevicePipelineError::Kind::unsupportedDisplay:
    case DevicePipelineError::Kind::microphoneFailed:
        break;
    case DevicePipelineError::Kind::grabFailed:
        return {RecordingErrorCode::screenCaptureFailed, error.description()};
    case DevicePipelineError::Kind::screenLost:
        return {RecordingErrorCode::deviceDisconnected, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::screen};
    case DevicePipelineError::Kind::microphoneLost:
        return {RecordingErrorCode::deviceDisconnected, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::microphone};
    // In the error's own words, as for the stream recorder's microphone.
    case DevicePipelineError::Kind::microphoneStoppedAnswering:
        return {RecordingErrorCode::none, error.description(), RecordingErrorOrigin::recorder,
                RecordingInput::microphone};
    // The pipeline carries the writer's error inside its own. Converting that inner error keeps
    // its cause, such as a full disk or a missing encoder, and fills in an empty description.
    case DevicePipelineError::Kind::movieFailed:
        return fromMovieWriter(error.movie);
    }
    return {RecordingErrorCode::none, error.description()};
}

// The origin tells the two number ranges apart: an errno value is kept as it came and is not
// translated into a code of the table.
RecordingError RecordingError::system(int code, QString description)
{
    return {code, std::move(description), RecordingErrorOrigin::system};
}

// Searches by code alone and does not look at the origin.
QString recordingErrorDescription(const RecordingError& error)
{
    for (const auto& [code, text] : shortTexts) {
        // A null text counts as a match but yields the description: -11802 returns the error's own
        // words, -11820 returns "Export failed".
        if (code == error.code)
            return text ? QString::fromLatin1(text) : error.description;
    }
    // Reached by none, which is 0, and by errno values, which are positive while the table's codes
    // are all negative.
    return error.description;
}

} // namespace orvel
