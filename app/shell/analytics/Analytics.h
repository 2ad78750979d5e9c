#pragma once

#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/shell/analytics/AnalyticsClient.h"
#include "app/core/settings/SettingsService.h"
#include "app/onboarding/DevicePermissionService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <functional>
#include <memory>
#include <mutex>

namespace orvel {

// The application's analytics: every event goes to one client, named in
// capitalised words, with the signed-in person's "Is Internal" flag, and is
// logged at debug level as "track <Event>, <properties>".
class Analytics final : public AnalyticsService {
public:
    using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>()>;

    // The default client writes analytics.jsonl in the internal folder.
    explicit Analytics(ClientFactory clientFactory = localClientFactory());

    void track(ActionType event, const AnalyticsProperties& properties) override;
    void registerSuperProperties() override;
    void identify(const QString& distinctId) override;

    // Made at the first event, registration or identification, and kept.
    AnalyticsClient& analyticsClient();

    static ClientFactory localClientFactory();

private:
    static QVariant clientValue(const AnalyticsValue& value);
    std::optional<bool> currentUserIsInternal() const;
    QVariantMap superProperties() const;

    Injected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    Injected<LogService> m_logger{QStringLiteral("logService")};
    Injected<DevicePermissionService> m_devicePermissionsService{QStringLiteral("devicePermissionService")};
    ClientFactory m_clientFactory;
    std::once_flag m_clientOnce;
    std::unique_ptr<AnalyticsClient> m_analyticsClient;
};

} // namespace orvel
