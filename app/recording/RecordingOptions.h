#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"

#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QString>

#include <memory>
#include <optional>

namespace orvel {

class AudioRecorder;
class InputSettingsService;

// What a recorder reports of itself. Pausing is not a state: a paused
// recording is still recording.
enum class ScreenRecorderState { notRecording, prepareToRecording, recording, error };

// The recorded part of a screen, in points, in the two conventions the
// recorders take.
struct RecordingRect {
    QRectF bottomLeftOrigin; // in the selection overlay's coordinates: y grows upwards
    QRectF topLeftOrigin;    // the same rectangle with y measured down from the screen's top

    // The rectangle from its bottom-left form on a screen of the height given.
    static RecordingRect fromBottomLeft(const QRectF& bottomLeftOrigin, qreal screenHeight);

    bool operator==(const RecordingRect&) const = default;
};

// Everything one recording needs, built once when it starts and copied by value.
struct RecordingOptions {
    QString destinationPath; // the ".mp4" movie to write
    QPointer<QScreen> screen;
    RecordingRect selectionRectangle;
    std::optional<CaptureDevice> audioDevice; // no microphone when absent
    // The audio device, opened and read already (while the countdown ran);
    // the stream recorder records from it rather than opening the device.
    std::shared_ptr<AudioRecorder> openedMicrophone;
    VideoQuality quality = VideoQuality::medium;
    bool highlightMouseClicks = false;
};

// The quality a recording is made in: a GIF is made from the best movie,
// whatever quality is stored for movies.
VideoQuality recordingQuality(const InputSettingsService& settings);
// The microphone a recording records: the chosen one, when it is attached,
// except for a GIF, which has no sound (its toolbar shows no microphone).
std::optional<CaptureDevice> recordedMicrophone(const InputSettingsService& settings);

} // namespace orvel
