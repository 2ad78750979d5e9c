#pragma once

#include "app/menubar/ActionMenu.h"
#include "app/menubar/MenuBarItemActionState.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QString>

#include <memory>
#include <variant>

namespace orvel {

// A change of one cell of the capture list.
struct MenuBarItemUpdateType {
    // The capture's upload state changed: the cell's new state and actions menu.
    struct ShareState {
        MenuBarItemActionState state;
        std::shared_ptr<ActionMenu> menu;
    };
    struct ProgressText {
        QString text;
    };
    // The badge text, such as a recording's length.
    struct ItemDescriptionText {
        QString text;
    };

    std::variant<ShareState, ProgressText, ItemDescriptionText> value;
};

// One cell to refresh in place. The cell is the one that shows the capture's
// file when the update is applied: positions change as captures come and go.
struct MenuBarItemUpdateViewModel {
    std::shared_ptr<ScreenCapture> screenCapture;
    MenuBarItemUpdateType updateType;
    // The capture's position in the visible list when the update was made.
    int indexPath = 0;

    QUrl fileURL() const { return screenCapture->fileURL(); }
};

// Whether a cell's checkmark appears or goes.
enum class SelectionItemUpdateType { selected, deselected };

struct SelectionItemUpdate {
    SelectionItemUpdateType updateType;
    // The position in the visible list.
    int indexPath = 0;

    bool operator==(const SelectionItemUpdate&) const = default;
};

// The modifier of a click on a cell; Shift wins over Ctrl.
enum class ItemClickModifier { shift, command, none };

// The keyboard commands on the capture under the pointer.
enum class HoveredItemAction { copy, delete_, edit, select };

} // namespace orvel
