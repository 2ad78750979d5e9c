#pragma once

namespace orvel {

class ActionMenu;
class MenuAction;

// Receives the entry chosen in an ActionMenu. Main thread.
class ActionMenuDelegate {
public:
    virtual ~ActionMenuDelegate() = default;

    virtual void actionMenu(ActionMenu& menu, const MenuAction& action) = 0;
};

} // namespace orvel
