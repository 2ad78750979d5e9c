#pragma once

#include "Platform/grab/ScreenSettling.h"

#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// The screen as the first frame of a recording must find it: without what
// the capture scene takes away as the recording starts (the header and size
// control, a toolbar over the selection, the overlay's knobs and frozen
// picture). Made before the scene's changes, it notes this program's windows
// on screen; once they are made, it paints the changed windows at once and
// tells when the display server shows the screen without the windows that
// left it. Main thread.
class ScreenBeforeRecording {
public:
    ScreenBeforeRecording();
    ~ScreenBeforeRecording();

    ScreenBeforeRecording(const ScreenBeforeRecording&) = delete;
    ScreenBeforeRecording& operator=(const ScreenBeforeRecording&) = delete;

    // Calls back on the main thread, never inside the call; not once this
    // object is gone.
    void whenSettled(std::function<void()> settled);

private:
    struct ShownWindow {
        QPointer<QWindow> window;
        WId id;
    };

    std::vector<ShownWindow> m_shown;
    std::unique_ptr<ScreenSettling> m_settling;
};

} // namespace orvel
