#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/menubar/MenuItemsHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Makes menu entries whose shortcut column mirrors the hot-key settings.
class MenuItemWithShortcutHelper final : public MenuItemsHelperService {
public:
    QAction* menuItem(const QString& title, Action action, QObject* parent) override;
    QAction* menuItem(const QString& title, Action action, ShortcutKey shortcut, QObject* parent) override;

private:
    LazyInjected<HotKeySettingsService> m_hotKeySettingsService{QStringLiteral("hotkeySettingsService")};
};

} // namespace orvel
