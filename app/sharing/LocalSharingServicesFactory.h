#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/sharing/OrvelSharingService.h"

#include "Platform/container/ServiceContainer.h"

#include <optional>

namespace orvel {

// Makes the application's share entries with their titles: a given title as
// it is, else the type's own, with its keyboard shortcut when asked for and
// one is set ("Copy Text (Ctrl+Shift+T)").
class LocalSharingServicesFactory {
public:
    OrvelSharingService* makeService(OrvelSharingServiceType type, bool showsShortcut, const std::optional<QString>& title,
                                     std::function<void()> handler) const;

    static QString localizedTitle(OrvelSharingServiceType type);

private:
    Injected<HotKeySettingsService> m_hotkeysSettings{QStringLiteral("hotkeySettingsService")};
};

} // namespace orvel
