/*
 * Builds one menu entry per action and hands the chosen action to the delegate. A click and a
 * typed key letter both end in menuItemPressed, since the key triggers the entry. An entry stores
 * only its position in the action list, so reloadItems must run after the actions or the
 * represented captures change.
 */
#include "app/menubar/ActionMenu.h"

#include "Platform/dispatch/MainQueue.h"

#include <QKeyEvent>

namespace orvel {

ActionMenu::ActionMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("actionMenu"));
}

// Feeds the titles: a list gives its size, while a single capture and nothing at all both count as
// 1.
int ActionMenu::itemsCount() const
{
    if (const auto* captures = std::get_if<QList<std::shared_ptr<ScreenCapture>>>(&m_representedObject))
        return int(captures->size());
    return 1;
}

void ActionMenu::reloadItems()
{
    clear();
    const int count = itemsCount();
    for (qsizetype position = 0; position < m_actions.size(); ++position) {
        const MenuAction& action = *m_actions.at(position);
        QString title = action.title(count);
        // QMenu shows what follows a tab as the entry's shortcut.
        if (const std::optional<QChar> key = action.keyEquivalent())
            title += QLatin1Char('\t') + key->toUpper();
        QAction* item = addAction(title);
        item->setData(position);
        connect(item, &QAction::triggered, this, [this, item] { menuItemPressed(item); });
    }
}

// Looks the action up by the stored position; does nothing when that is out of range or the
// delegate is gone.
void ActionMenu::menuItemPressed(QAction* item)
{
    assertMainThread("ActionMenu::menuItemPressed");
    bool isPosition = false;
    const int position = item->data().toInt(&isPosition);
    if (!isPosition || position < 0 || position >= m_actions.size())
        return;
    // The entry may go with the menu while the delegate runs.
    const std::shared_ptr<const MenuAction> action = m_actions.at(position);
    if (ActionMenuDelegate* delegate = m_menuDelegate.get())
        delegate->actionMenu(*this, *action);
}

void ActionMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier && event->text().size() == 1) {
        // With Caps Lock on, C is compared as c, so a key equivalent must be lower case to match.
        const QChar typed = event->text().front().toLower();
        const QList<QAction*> items = actions();
        for (qsizetype position = 0; position < m_actions.size() && position < items.size(); ++position) {
            if (m_actions.at(position)->keyEquivalent() == typed) {
                QAction* item = items.at(position);
                close();
                item->trigger();
                return;
            }
        }
    }
    QMenu::keyPressEvent(event);
}

} // namespace orvel
