#pragma once

#include "app/menubar/MenuBarViewController.h"

#include <memory>

namespace orvel {

// Builds the menu-bar window for a view model, with its two delegates.
class MenuBarSceneAssembler {
public:
    MenuBarSceneAssembler() = delete;

    template<class Delegate>
    static std::unique_ptr<MenuBarViewController> assemble(std::shared_ptr<MenuBarViewModel> viewModel, Delegate* delegate)
    {
        auto controller = std::make_unique<MenuBarViewController>(std::move(viewModel));
        controller->setDelegate(delegate);
        controller->setSettingsMenuDelegate(delegate);
        return controller;
    }
};

} // namespace orvel
