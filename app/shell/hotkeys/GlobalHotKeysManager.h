#pragma once

#include "app/core/hotkeys/GlobalHotKeysService.h"

#include "app/capture/ScreenshotTaker.h"
#include "app/core/hotkeys/HotKey.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

#include <QTimer>

#include <array>
#include <map>
#include <memory>

namespace orvel {

// Registers the seven desktop-wide shortcuts and routes each press: six to
// the actions the launch service sets, the full-screen capture to itself.
// Presses of the menu-bar toggle closer than 0.2 s after an accepted one are
// dropped. The registrations belong to the manager and go with it, so their
// callbacks never outlive it.
class GlobalHotKeysManager final : public GlobalHotKeysService {
public:
    static constexpr std::chrono::milliseconds toggleMenuBarDebounce{200};

    explicit GlobalHotKeysManager(std::unique_ptr<ScreenshotTaker> screenshotTaker = std::make_unique<ScreenshotTaker>());

    void registerHotKeys() override;
    void unregisterHotKeys() override;
    bool hotKeysEnabled() const override { return m_hotKeysEnabled; }
    void setTapEvent(TapEvent event, Action action) override;
    void setScreenClearing(ScreenClearing clearing) override;

    // The registration of a shortcut; none while it is unset.
    const HotKey* hotKey(ShortcutKey key) const;

private:
    struct Binding {
        ShortcutKey shortcut;
        std::function<void(GlobalHotKeysManager&)> keyDown;
    };
    static const std::array<Binding, 7>& bindings();

    void runTapEvent(TapEvent event) const;
    void toggleMenuBarPressed();
    void selectScreenAreaPressed() const;
    void captureFullScreen();
    void takeFullScreen();
    void didCaptureFullScreen(const ScreenshotData& data);
    // Tells the person why the screenshot was not saved and where it is instead.
    void didFailFullScreen(const ScreenshotTakerError& error);

    LazyInjected<HotKeySettingsService> m_settings{QStringLiteral("hotkeySettingsService")};
    LazyInjected<AppScreenCaptureHelperService> m_screencaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<PasteboardHelperService> m_pasteboardHelper{QStringLiteral("pasteboardHelperService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<UserNotificationsService> m_userNotificationsService{QStringLiteral("userNotificationsService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    std::unique_ptr<ScreenshotTaker> m_screenshotTaker;

    std::map<ShortcutKey, std::unique_ptr<HotKey>> m_hotKeys;
    std::map<TapEvent, Action> m_tapEvents;
    ScreenClearing m_screenClearing;
    QTimer m_toggleMenuBarDebounceTimer;
    bool m_hotKeysEnabled = false;
};

} // namespace orvel
