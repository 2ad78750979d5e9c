#pragma once

#include "app/core/hotkeys/ShortcutKey.h"

#include <QString>

#include <functional>

class QAction;
class QObject;

namespace orvel {

// Menu entries, some of which show the keyboard shortcut stored for a
// global hot key. Main thread.
class MenuItemsHelperService {
public:
    using Action = std::function<void()>;

    virtual ~MenuItemsHelperService() = default;

    // An entry with the title that runs the action when chosen.
    virtual QAction* menuItem(const QString& title, Action action, QObject* parent) = 0;
    // The same, showing the shortcut's stored combination after the title
    // ("Ctrl+Shift+4"), "?" for a key code that names no key, and nothing
    // while the shortcut is unset.
    virtual QAction* menuItem(const QString& title, Action action, ShortcutKey shortcut, QObject* parent) = 0;
};

} // namespace orvel
