#include "app/menubar/MenuItemWithShortcutHelper.h"

#include <QAction>

namespace orvel {

QAction* MenuItemWithShortcutHelper::menuItem(const QString& title, Action action, QObject* parent)
{
    auto* item = new QAction(title, parent);
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

QAction* MenuItemWithShortcutHelper::menuItem(const QString& title, Action action, ShortcutKey shortcut,
                                              QObject* parent)
{
    QAction* item = menuItem(title, std::move(action), parent);
    // Shown only: the global hot key itself does the work, and it is off
    // while the menu is open.
    if (const std::optional<KeyCombo> combo = m_hotKeySettingsService->keyCombo(shortcut))
        item->setText(title + QLatin1Char('\t') + combo->displayText());
    return item;
}

} // namespace orvel
