#pragma once

#include <QRect>

namespace orvel {

// Where the application's status item (its tray icon) shows, for the windows
// that must leave it uncovered: a tray that reserves no room at the screen's
// edge lies inside what the desktop leaves to windows. Main thread.
class StatusItemPlaceService {
public:
    virtual ~StatusItemPlaceService() = default;

    // The icon's rectangle in global coordinates; empty while no tray shows
    // it or the tray does not tell.
    virtual QRect statusItemGeometry() const = 0;
};

} // namespace orvel
