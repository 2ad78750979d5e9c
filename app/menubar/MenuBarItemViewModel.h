#pragma once

#include "app/menubar/ActionMenu.h"
#include "app/menubar/MenuBarItemActionState.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvel {

// What one cell of the capture list shows.
struct MenuBarItemViewModel {
    std::shared_ptr<ScreenCapture> screenCapture;
    MenuBarItemActionState actionState = MenuBarItemActionState::unknown;
    // The upload progress line under the date.
    std::optional<QString> progressText;
    // The duration badge: a recording's length or "GIF"; no badge without it.
    std::optional<QString> itemDescriptionText;
    // The cell's context menu.
    std::shared_ptr<ActionMenu> actionMenu;

    // The date line: the capture's date for display, empty without one.
    QString dateText() const { return screenCapture ? screenCapture->formattedDate() : QString(); }
};

} // namespace orvel
