#pragma once

#include "app/controls/WeakDelegate.h"
#include "app/menubar/MainSettingsMenuManagerDelegate.h"
#include "app/menubar/MenuBarViewControllerDelegate.h"
#include "app/menubar/MenuBarViewModel.h"

#include <QWidget>

#include <memory>

class QMenu;

namespace orvel {

// The menu-bar window: the list of captures with its settings menu. Until the
// capture list lands, the list area says where captures will appear.
class MenuBarViewController : public QWidget {
    Q_OBJECT

public:
    explicit MenuBarViewController(std::shared_ptr<MenuBarViewModel> viewModel, QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    template<class Delegate>
    void setSettingsMenuDelegate(Delegate* delegate) { m_settingsMenuDelegate.set(delegate); }

    // False while the window shows a modal view over the list.
    bool shouldClosePopover() const { return true; }

    QMenu* settingsMenu() const { return m_settingsMenu; }

private:
    void buildSettingsMenu();

    std::shared_ptr<MenuBarViewModel> m_viewModel;
    WeakDelegate<MenuBarViewControllerDelegate> m_delegate;
    WeakDelegate<MainSettingsMenuManagerDelegate> m_settingsMenuDelegate;
    QMenu* m_settingsMenu = nullptr;
};

} // namespace orvel
