/*
 * Turns typed events into named ones with text keys and hands them to a single client that is
 * built on first use. An event passes through track, which adds the internal flag, translates keys
 * and values, logs the result and then forwards it. Super properties are gathered from settings,
 * screens and device permissions at the moment of the call, so a later change reaches the client
 * only with another registration, while the internal flag is read afresh for each event.
 */
#include "app/shell/analytics/Analytics.h"

#include "app/core/analytics/AnalyticsNames.h"
#include "app/shell/analytics/LocalAnalyticsClient.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogLineFormatter.h"
#include "Platform/defaults/UserDefaults.h"

#include <QDir>
#include <QGuiApplication>

namespace orvel {

Analytics::Analytics(ClientFactory clientFactory) : m_clientFactory(std::move(clientFactory)) {}

Analytics::ClientFactory Analytics::localClientFactory()
{
    return [] {
        // Resolved when the factory runs, not when it is made, so the directories service has to
        // be registered only by the first use of the client.
        auto directories = ServiceContainer::shared().resolve<DirectoriesService>(QStringLiteral("directoriesService"));
        const DirectoriesService::FolderResult folder = directories->orvelInternalDirectory();
        const QString path = folder ? QDir(folder.value().toLocalFile()).filePath(QStringLiteral("analytics.jsonl"))
                                    : QString();
        return std::make_unique<LocalAnalyticsClient>(path);
    };
}

AnalyticsClient& Analytics::analyticsClient()
{
    // Threads that arrive together wait here until one of them has run the factory, so they share
    // one client. If the factory throws, the flag stays unset and the next call tries again.
    std::call_once(m_clientOnce, [this] { m_analyticsClient = m_clientFactory(); });
    return *m_analyticsClient;
}

void Analytics::track(ActionType event, const AnalyticsProperties& properties)
{
    AnalyticsProperties withDefaults = properties;
    // Overwrites an isInternal the caller passed. When the flag is not known, the caller's
    // properties go through as they are.
    if (const std::optional<bool> internal = currentUserIsInternal())
        withDefaults[ActionProperty::isInternal] = *internal;

    QVariantMap clientProperties;
    for (const auto& [property, value] : withDefaults)
        clientProperties.insert(AnalyticsNames::propertyKey(property), clientValue(value));

    const QString eventName = AnalyticsNames::eventName(event);
    m_logger->debug(LogLineFormatter::withDictionary(QStringLiteral("track ") + eventName, clientProperties));
    analyticsClient().track(eventName, clientProperties);
}

void Analytics::registerSuperProperties()
{
    const QVariantMap properties = superProperties();
    AnalyticsClient& client = analyticsClient();
    client.setProfileProperties(properties);
    client.registerSuperProperties(properties);
    m_logger->debug(QStringLiteral("Local analytics super properties are sent = %1")
                        .arg(LogLineFormatter::dictionaryText(properties)));
}

void Analytics::identify(const QString& distinctId)
{
    analyticsClient().identify(distinctId);
}

QVariant Analytics::clientValue(const AnalyticsValue& value)
{
    return std::visit(
        [](const auto& alternative) -> QVariant {
            // An error is reduced to its description; the other alternatives keep their own type
            // inside the variant.
            if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, ErrorValue>)
                return alternative.description;
            else
                return QVariant::fromValue(alternative);
        },
        value);
}

std::optional<bool> Analytics::currentUserIsInternal() const
{
    const std::optional<User> user = m_userStore->currentUser();
    // Empty both when nobody is signed in and when the user carries no flag, so callers leave the
    // property out rather than send false.
    return user ? user->isInternal() : std::nullopt;
}

QVariantMap Analytics::superProperties() const
{
    const auto key = [](ActionProperty property) { return AnalyticsNames::propertyKey(property); };
    // microphoneEnabled tells only that an audio input is stored in the defaults, whatever its
    // value. The two permissions are true for authorized alone; every other status is sent as
    // false.
    QVariantMap properties{
        {key(ActionProperty::monitorCount), qint64(QGuiApplication::screens().size())},
        {key(ActionProperty::firstSeen), m_settings->firstSeen()},
        {key(ActionProperty::microphoneEnabled),
         UserDefaults::standard().value<QString>(QStringLiteral("audioInput")).has_value()},
        {key(ActionProperty::microphonePermission),
         m_devicePermissionsService->authorizationStatus(CaptureDeviceType::audio) == DeviceAuthorizationStatus::authorized},
        {key(ActionProperty::videoPermission),
         m_devicePermissionsService->authorizationStatus(CaptureDeviceType::video) == DeviceAuthorizationStatus::authorized},
    };
    if (const std::optional<QString> shortcut = m_hotKeySettings->keyComboText(ShortcutKey::selectShortcut))
        properties.insert(key(ActionProperty::selectShortcut), *shortcut);
    if (const std::optional<bool> internal = currentUserIsInternal())
        properties.insert(key(ActionProperty::isInternal), *internal);
    return properties;
}

} // namespace orvel
