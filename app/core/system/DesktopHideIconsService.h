#pragma once

namespace orvel {

// Hides the desktop icons for a capture by covering them, without changing any
// setting of the desktop. Main thread; both operations return at once and do
// their work one turn of the main queue later.
class DesktopHideIconsService {
public:
    virtual ~DesktopHideIconsService() = default;

    virtual void hideIcons() = 0;
    virtual void showIcons() = 0;
    virtual bool iconsHidden() const = 0;
};

} // namespace orvel
