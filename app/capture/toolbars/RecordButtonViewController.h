#pragma once

#include "app/core/settings/CaptureInputTypes.h"
#include "app/recording/TimerBeforeRecordingManagerHandler.h"

namespace orvel {

class LoadingButton;

// The recording side of a capture toolbar as the toolbars manager drives it:
// the shutter, the pause button and the countdown. Main thread.
class RecordButtonViewController : public TimerBeforeRecordingManagerHandler {
public:
    // Exists once the toolbar is built.
    virtual LoadingButton* recordButton() = 0;
    // The shutter's picture for the capture mode.
    virtual void updateRecordButton(CaptureModeType mode) = 0;
    virtual void setRecordButtonLoading(bool loading) = 0;
    // Red while recording, green while paused.
    virtual void updatePauseButton(bool isRecording) = 0;
    virtual void recordingDidStart() = 0;
};

} // namespace orvel
