#pragma once

namespace orvel {

// The presses on a capture toolbar's recording controls. Main thread.
class RecordButtonViewControllerDelegate {
public:
    virtual ~RecordButtonViewControllerDelegate() = default;

    // The shutter: take the screenshot, start the recording or stop it.
    virtual void recordButtonPressed() = 0;
    virtual void pauseButtonPressed() = 0;
    // The countdown's "Cancel".
    virtual void cancelTimerBeforeRecording() = 0;
};

} // namespace orvel
