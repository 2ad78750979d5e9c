#pragma once

namespace orvel {

// What the menu-bar window asks of its owner. Main thread.
class MenuBarViewControllerDelegate {
public:
    virtual ~MenuBarViewControllerDelegate() = default;

    // A capture mode was picked in the window's mode selection.
    virtual void selectScreenAreaFromMenu() = 0;
    // The tutorial started and needs the window on screen.
    virtual void tutorialDidStart() = 0;
};

} // namespace orvel
