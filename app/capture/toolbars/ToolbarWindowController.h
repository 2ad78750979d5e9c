#pragma once

#include "app/capture/toolbars/AnyToolbarWindowController.h"
#include "app/capture/toolbars/BottomToolbarViewController.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/TimerBeforeRecordingManagerHandler.h"

#include <memory>

namespace orvel {

// The bottom toolbar's window. When a countdown or a recording starts it
// freezes the toolbar: the keys are let go and the mode buttons disabled.
class ToolbarWindowController final : public AnyToolbarWindowController,
                                      public TimerBeforeRecordingManagerHandler,
                                      public ScreencastEventsHandler {
    Q_OBJECT

public:
    static std::unique_ptr<ToolbarWindowController> make();

    BottomToolbarViewController* viewController() const;

    void prepareForRecording();

    void timerBeforeRecordingWillStart(int seconds) override;
    void screencastWillStart(const QRectF& rect) override;

private:
    ToolbarWindowController();
};

} // namespace orvel
