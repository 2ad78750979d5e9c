/*
 * Builds the bottom toolbar's window around its view controller and answers the start of a
 * countdown and of a recording with the same freeze.
 */
#include "app/capture/toolbars/ToolbarWindowController.h"

#include "app/capture/CaptureWindowTitles.h"

namespace orvel {

std::unique_ptr<ToolbarWindowController> ToolbarWindowController::make()
{
    return std::unique_ptr<ToolbarWindowController>(new ToolbarWindowController);
}

ToolbarWindowController::ToolbarWindowController()
    : AnyToolbarWindowController(new BottomToolbarViewController, CaptureWindowTitles::bottomToolbar)
{
}

BottomToolbarViewController* ToolbarWindowController::viewController() const
{
    // The static cast relies on the constructor, which hands the base a
    // BottomToolbarViewController.
    return static_cast<BottomToolbarViewController*>(content());
}

// Both start events lead here, so a recording with a countdown can run it twice.
void ToolbarWindowController::prepareForRecording()
{
    if (BottomToolbarViewController* toolbar = viewController()) {
        toolbar->unregisterHotKeys();
        toolbar->disableModeSelection();
    }
}

void ToolbarWindowController::timerBeforeRecordingWillStart(int)
{
    prepareForRecording();
}

void ToolbarWindowController::screencastWillStart(const QRectF&)
{
    prepareForRecording();
}

} // namespace orvel
