#pragma once

#include "app/menubar/MenuBarViewController.h"

#include <memory>

namespace orvel {

// Builds the menu-bar window for a view model: the view controller with its
// tutorial manager and share menu handler, its delegate, and the gear menu's
// delegate.
class MenuBarSceneAssembler {
public:
    MenuBarSceneAssembler() = delete;

    template<class Delegate>
    static std::unique_ptr<MenuBarViewController> assemble(std::shared_ptr<MenuBarViewModel> viewModel,
                                                           Delegate* delegate)
    {
        auto controller = std::make_unique<MenuBarViewController>(
            std::move(viewModel), std::make_unique<TutorialManager>(), std::make_unique<MenuBarSharingServiceManager>());
        controller->setDelegate(delegate);
        return controller;
    }

    template<class Delegate, class SettingsMenuDelegate>
    static std::unique_ptr<MenuBarViewController> assemble(std::shared_ptr<MenuBarViewModel> viewModel,
                                                           Delegate* delegate,
                                                           SettingsMenuDelegate* settingsMenuDelegate)
    {
        auto controller = assemble(std::move(viewModel), delegate);
        controller->viewModel().router().mainSettingsManager().setDelegate(settingsMenuDelegate);
        return controller;
    }
};

} // namespace orvel
