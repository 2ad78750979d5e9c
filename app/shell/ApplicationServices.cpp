/*
 * Registers four shell services in the shared container by interface, class and name, after those
 * of the folders below.
 */
#include "app/shell/ApplicationServices.h"

#include "app/core/system/AutoLogin.h"
#include "app/shell/UserNotificationsManager.h"
#include "app/shell/analytics/Analytics.h"
#include "app/shell/hotkeys/GlobalHotKeysManager.h"

#include "app/menubar/MenuBarServices.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerApplicationServices()
{
    registerServicesBelowTheShell();
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<AutoLoginService, AutoLogin>(QStringLiteral("autoLoginService"));
    // The text is the lookup key: AppDelegateService's injected members use the same names for
    // analytics, notifications and hot keys, so both sides must change together.
    container.registerType<AnalyticsService, Analytics>(QStringLiteral("analyticsService"));
    container.registerType<UserNotificationsService, UserNotificationsManager>(
        QStringLiteral("userNotificationsService"));
    container.registerType<GlobalHotKeysService, GlobalHotKeysManager>(QStringLiteral("globalHotKeysService"));
}

} // namespace orvel
