/*
 * Creates the vertical toolbar's window around a new EmbeddedToolbarViewController and hands it
 * out through make(), whose caller owns it.
 */
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"

#include "app/capture/CaptureWindowTitles.h"

namespace orvel {

std::unique_ptr<EmbeddedToolbarWindowController> EmbeddedToolbarWindowController::make()
{
    return std::unique_ptr<EmbeddedToolbarWindowController>(new EmbeddedToolbarWindowController);
}

EmbeddedToolbarWindowController::EmbeddedToolbarWindowController()
    : AnyToolbarWindowController(new EmbeddedToolbarViewController, CaptureWindowTitles::verticalToolbar)
{
}

EmbeddedToolbarViewController* EmbeddedToolbarWindowController::viewController() const
{
    // The static cast relies on the constructor giving the base class exactly this type of
    // content.
    return static_cast<EmbeddedToolbarViewController*>(content());
}

} // namespace orvel
