#pragma once

#include "app/shell/ScreenshotSelectionStatus.h"
#include "app/shell/SignInCallback.h"
#include "app/shell/SignInPage.h"

#include "app/capture/CaptureWindowsService.h"
#include "app/capture/PreviousSelectionService.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ToolFileReader.h"
#include "app/capture/WindowPickerManager.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/hotkeys/GlobalHotKeysService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/TooltipsDelayService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/editor/ImageEditorService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/DragDropService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ocr/CaptureActivity.h"
#include "app/menubar/MainSettingsMenuManagerDelegate.h"
#include "app/menubar/MenuBarViewControllerDelegate.h"
#include "app/menubar/StatusItemService.h"
#include "app/onboarding/LoginViewControllerDelegate.h"
#include "app/onboarding/OnboardingService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"
#include "Screenshots/ScreenshotCLI.h"

#include "OrvelShared/cloud/ProfileUpdateService.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/input/InputClock.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/reactive/Cancellable.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class LoginViewController;
class MenuBarViewController;
class PopoverWindow;
class SettingsWindowController;
class StatusItem;

// The launch service: it starts the application's services, owns the tray icon
// and its popover, runs the capture entry points of the hot keys and menus,
// opens the application's windows and web pages, and completes sign-in from
// the browser's callback. One instance per run, made and used on the main
// thread.
class AppDelegateService : public QObject,
                           public MenuBarViewControllerDelegate,
                           public MainSettingsMenuManagerDelegate,
                           public LoginViewControllerDelegate {
    Q_OBJECT

public:
    // What the launch service makes for itself; tests hand in their own.
    struct Parts {
        std::function<std::unique_ptr<ScreenCaptureScene>()> makeScreenCaptureScene;
        std::function<std::unique_ptr<ScreenshotCLI>()> makeScreenshotCLI;
        std::unique_ptr<WindowPickerManager> windowPickerManager;
        std::unique_ptr<DragDropService> dragDropService;
        std::unique_ptr<ToolFileReader> toolFileReader;

        static Parts standard();
    };

    static constexpr std::chrono::milliseconds popoverDelayAfterLaunch{500};
    static constexpr QSizeF ownAreaSelectionSize{500.0, 200.0};

    explicit AppDelegateService(Parts parts = Parts::standard());
    ~AppDelegateService() override;

    // Start-up and termination. The launch shows the icon and registers the
    // hot keys at once, and starts the rest on the next turn of the event loop.
    void launch(bool startedAtLogin);
    void applicationWillTerminate();
    void hotKeysSettingsWereUpdated();
    void oAuthDidReceiveCallback(const Notification& notification);

    // The status item and its popover.
    // A click on the tray icon, made at the moment by the input clock.
    void togglePopoverPressed(std::optional<InputTime> madeAt);
    void toggleMenuBarShortcutAction();
    void showPopover() override;
    void closePopover() override;
    bool popoverShouldClose() const;
    void logout();

    // Capture entry points.
    void screenshotAreaShortcutAction();
    void selectScreenArea(const std::optional<QRectF>& rect);
    void windowCaptureShortcutAction();
    void selectWindow(bool closingPopover, bool viaShortcut);
    void recordWindow(bool viaShortcut);
    void capturePreviousSelection(bool viaShortcut);
    void selectScreenAreaShortcutAction();
    ScreenshotSelectionStatus screenshotSelectionStatus() const { return m_screenshotSelectionStatus; }

    // Windows and web pages.
    void openSettings();
    void openSocialImageEditor();
    void openLoginPage();
    void openPrivacyPage();

    // MenuBarViewControllerDelegate (with showPopover and closePopover above)
    void selectScreenAreaFromMenu() override;
    bool isRecordingScreencast() const override;
    // MainSettingsMenuManagerDelegate
    void settingsPressed() override;
    void capturePreviousSelectionPressed() override;
    void captureWindowPressed() override;
    void recordWindowPressed() override;
    void socialImageEditorPressed() override;
    void logoutPressed() override;
    // LoginViewControllerDelegate
    void signInPressed() override;
    void privacyPressed() override;

    StatusItem& statusItem();
    PopoverWindow& popover();
    SettingsWindowController* settingsWindow() const;
    ScreenCaptureScene& screenshotController();
    // The scene while one was made, else null.
    ScreenCaptureScene* screenshotControllerIfMade() const;
    ScreenshotCLI& screenshotCLI();

private:
    void launchBehindTheIcon(bool startedAtLogin);
    void wireServiceDelegates();
    void setupStatusItemButton();
    // During a recording the icon stops it, where the settings say so, and
    // the popover's toggles do nothing.
    bool recordingTakesTheIcon();
    void bindHotKeyActions();
    // What an earlier run could not withdraw from the service goes now.
    void withdrawLeftUploadsIfSignedIn();
    void startOnboardingIfNeeded();
    void accountKeyRestoredLate();
    void showPopoverAfterLaunchIfNeeded(bool startedAtLogin);
    void refreshSuperPropertiesAfterProfileUpdate();
    void setDefaultCaptureSettings();
    bool captureIsUnderway() const;
    // Takes the account key the browser handed back.
    void signIn(const QString& key);

    // Runs a capture that reads the screen with the popover off it.
    void afterPopoverLeftTheScreen(const std::function<void()>& capture);
    void trackTriggered(ActionType event, bool viaShortcut);
    void didSelectScreenArea(const Result<Screenshots::Screenshot, ScreenshotError>& result);
    // A capture of the screenshot tool goes to the scene, unless an area
    // selection of the scene's own shows.
    bool sceneTakesCaptures();
    void handleCapturedScreenshot(const Screenshots::Screenshot& screenshot);
    void didReadCapturedScreenshot(const Screenshots::Screenshot& screenshot, QImage image);
    // Either road's capture, its rectangle in points: starts the onboarding's cards.
    void didCaptureScreenshot(const Screenshots::Screenshot& screenshot);
    void finishAreaSelection();
    void restoreAfterSelection();
    // Hides the program's open alerts, then runs the capture: a moment later
    // when an alert went. They come back once the capture is done, unless a
    // scene it opened keeps them aside.
    void afterOpenAlertsAside(std::function<void()> capture);
    // A capture that reads the screen at once, the alerts back after it.
    void readScreenWithOpenAlertsAside(const std::function<void()>& capture);
    void bringBackOpenAlerts();
    void capturePickedWindow(const std::optional<SystemWindow>& window);
    void windowPickingCancelled();
    void didSelectWindow(const std::optional<QUrl>& fileURL);
    // Tooltips back as they were; another selection may start.
    void finishWindowSelection();
    void recordPickedWindow(const std::optional<SystemWindow>& window);
    static void deleteTemporaryScreenshot(const QUrl& url);

    MenuBarViewController& menuBarController();
    LoginViewController& loginViewController();
    void windowWillClose();

    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<ProfileUpdateService> m_profileUpdateService{QStringLiteral("profileUpdateService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
    LazyInjected<StatusItemService> m_statusItemService{QStringLiteral("statusItemService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<ShareStatesService> m_shareStatesService{QStringLiteral("shareStatesService")};
    LazyInjected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<DesktopHideIconsService> m_desktopService{QStringLiteral("desktopHideIconsService")};
    LazyInjected<OnboardingService> m_onboarding{QStringLiteral("onboardingService")};
    LazyInjected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    LazyInjected<CaptureWindowsService> m_captureWindowsService{QStringLiteral("captureWindowsService")};
    LazyInjected<PreviousSelectionService> m_previousSelectionService{QStringLiteral("previousSelectionService")};
    LazyInjected<TooltipsDelayService> m_tooltipsDelayService{QStringLiteral("tooltipsDelayService")};
    LazyInjected<GlobalHotKeysService> m_hotKeyService{QStringLiteral("globalHotKeysService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<UserNotificationsService> m_userNotifications{QStringLiteral("userNotificationsService")};

    Parts m_parts;
    std::shared_ptr<const InputClock> m_inputClock;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverWindow> m_popover;
    QPointer<MenuBarViewController> m_menuBarController;
    QPointer<LoginViewController> m_loginViewController;
    QPointer<SettingsWindowController> m_settingsWindowController;
    std::unique_ptr<ScreenCaptureScene> m_screenshotController;
    std::unique_ptr<ScreenshotCLI> m_screenshotCLI;
    ScreenshotSelectionStatus m_screenshotSelectionStatus = ScreenshotSelectionStatus::noActivity;
    CaptureActivity m_captureActivity{[] {}};
    PendingSignIn m_pendingSignIn;
    BrowserPage m_signInPage{PageAddressTexts::signIn()};
    BrowserPage m_privacyPage{PageAddressTexts::privacy()};
    CancellableSet m_observers;
};

} // namespace orvel
