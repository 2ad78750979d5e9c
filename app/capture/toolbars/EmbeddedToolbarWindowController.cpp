#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"

namespace orvel {

std::unique_ptr<EmbeddedToolbarWindowController> EmbeddedToolbarWindowController::make()
{
    return std::unique_ptr<EmbeddedToolbarWindowController>(new EmbeddedToolbarWindowController);
}

EmbeddedToolbarWindowController::EmbeddedToolbarWindowController()
    : AnyToolbarWindowController(new EmbeddedToolbarViewController)
{
}

EmbeddedToolbarViewController* EmbeddedToolbarWindowController::viewController() const
{
    return static_cast<EmbeddedToolbarViewController*>(content());
}

} // namespace orvel
