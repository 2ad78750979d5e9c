#pragma once

#include "app/capture/PreviousSelectionService.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/GlobalHotKeysService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/menubar/MainSettingsMenuManagerDelegate.h"
#include "app/menubar/MenuItemsHelperService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

#include <QObject>

class QMenu;
class QWidgetAction;

namespace orvel {

// The gear menu of the menu-bar window, built anew for every opening so that
// it shows the account, the previous selection and the desktop icons as they
// are then. The global hot keys are off from the menu's opening to its
// closing, so that a shortcut shown in it does not also fire. Desktop icons
// and quitting are handled here; the other commands go to the delegate.
class MainSettingsMenuManager : public QObject {
    Q_OBJECT

public:
    MainSettingsMenuManager();

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    // A new menu; the caller owns it.
    QMenu* makeMenu();

    // A menu entry showing a section title: grey, 12 pixels, over the menu's width.
    static QWidgetAction* makeSectionHeaderMenuItem(const QString& title, QObject* parent);

    void showDesktopIconsPressed();
    void quitPressed();

private:
    void forward(void (MainSettingsMenuManagerDelegate::*command)());

    LazyInjected<UserAccountStoreService> m_userAccountStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<MenuItemsHelperService> m_menuHelper{QStringLiteral("menuItemWithShortcutHelper")};
    LazyInjected<PreviousSelectionService> m_previousCaptureService{QStringLiteral("previousSelectionService")};
    LazyInjected<DesktopHideIconsService> m_desktopIconsService{QStringLiteral("desktopHideIconsService")};
    LazyInjected<GlobalHotKeysService> m_globalHotKeysService{QStringLiteral("globalHotKeysService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    WeakDelegate<MainSettingsMenuManagerDelegate> m_delegate;
};

} // namespace orvel
