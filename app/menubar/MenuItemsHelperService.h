#pragma once

namespace orvel {

// Menu items that show their keyboard shortcut. Its operations come with the
// capture list.
class MenuItemsHelperService {
public:
    virtual ~MenuItemsHelperService() = default;
};

class MenuItemWithShortcutHelper final : public MenuItemsHelperService {};

} // namespace orvel
