#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/menubar/ActionMenuDelegate.h"
#include "app/core/actions/MenuAction.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"

#include <QList>
#include <QMenu>

#include <memory>
#include <variant>

namespace orvel {

// What an ActionMenu acts on: nothing, one capture, or several.
using MenuCaptures = std::variant<std::monostate, std::shared_ptr<ScreenCapture>, QList<std::shared_ptr<ScreenCapture>>>;

// A menu of actions on captures. Each entry shows its action's title for the
// number of captures the menu acts on, and its bare key letter ("C") after
// the title; typing that letter while the menu is open chooses the entry.
// The chosen action goes to the delegate, which the menu holds weakly.
class ActionMenu : public QMenu {
    Q_OBJECT

public:
    explicit ActionMenu(QWidget* parent = nullptr);

    const QList<std::shared_ptr<const MenuAction>>& menuActions() const { return m_actions; }
    void setMenuActions(QList<std::shared_ptr<const MenuAction>> actions) { m_actions = std::move(actions); }

    const MenuCaptures& representedObject() const { return m_representedObject; }
    void setRepresentedObject(MenuCaptures captures) { m_representedObject = std::move(captures); }

    template<class Delegate>
    void setMenuDelegate(Delegate* delegate) { m_menuDelegate.set(delegate); }
    ActionMenuDelegate* menuDelegate() const { return m_menuDelegate.get(); }

    // Replaces the entries by one per action, in order.
    void reloadItems();

    // The entry of the action at that position chooses it, as a click would.
    void menuItemPressed(QAction* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int itemsCount() const;

    QList<std::shared_ptr<const MenuAction>> m_actions;
    MenuCaptures m_representedObject;
    WeakDelegate<ActionMenuDelegate> m_menuDelegate;
};

} // namespace orvel
