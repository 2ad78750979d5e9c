/*
 * Ties a toolbar window to its EmbeddedToolbarViewController: make() is the way to create one, and
 * viewController() returns the content with its concrete type.
 */
#pragma once

#include "app/capture/toolbars/AnyToolbarWindowController.h"
#include "app/capture/toolbars/EmbeddedToolbarViewController.h"

#include <memory>

namespace orvel {

// The vertical toolbar's window.
class EmbeddedToolbarWindowController final : public AnyToolbarWindowController {
    Q_OBJECT

public:
    static std::unique_ptr<EmbeddedToolbarWindowController> make();

    EmbeddedToolbarViewController* viewController() const;

private:
    EmbeddedToolbarWindowController();
};

} // namespace orvel
