#include "app/shell/ApplicationServices.h"

#include "app/shell/AppConstants.h"
#include "app/shell/AutoLogin.h"
#include "app/shell/DockManager.h"
#include "app/shell/MouseDownEventsHelperService.h"
#include "app/shell/analytics/Analytics.h"
#include "app/shell/hotkeys/GlobalHotKeysManager.h"

#include "app/capture/CaptureWindowsService.h"
#include "app/capture/PreviousSelectionService.h"
#include "app/capture/SelectionPresetService.h"
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/settings/Settings.h"
#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/DesktopHideIconsManager.h"
#include "app/core/system/TooltipsDelayHelper.h"
#include "app/shell/UserNotificationsManager.h"
#include "app/editor/ImageEditorService.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/library/PasteboardInputManager.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/library/ThumbnailsCreator.h"
#include "app/library/ocr/OCRItemsManager.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/menubar/MenuItemWithShortcutHelper.h"
#include "app/menubar/ScreenCaptureActions.h"
#include "app/menubar/StatusItemManager.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/onboarding/OnboardingService.h"
#include "app/onboarding/PermissionsHelperService.h"
#include "app/recording/CaptureDevicesManager.h"
#include "app/sharing/PasteboardHelper.h"
#include "app/sharing/QuentaActionsService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/cloud/ProfileUpdater.h"
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerApplicationServices()
{
    using Thread = ServiceContainer::Thread;
    ServiceContainer& container = ServiceContainer::shared();
    container.registerService<SettingsService>(QStringLiteral("settingsService"), [] {
        return std::make_shared<Settings>(AppConstants::contentHost());
    });
    container.registerType<AutoLoginService, AutoLogin>(QStringLiteral("autoLoginService"));
    container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
    container.registerType<ProfileUpdateService, ProfileUpdater>(QStringLiteral("profileUpdateService"));
    container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
    container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
    container.registerType<DevicePermissionService, DevicePermissionManager>(QStringLiteral("devicePermissionService"));
    container.registerType<AnalyticsService, Analytics>(QStringLiteral("analyticsService"));
    container.registerType<StatusItemService, StatusItemManager>(QStringLiteral("statusItemService"), Thread::Main);
    container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
        QStringLiteral("screenCaptureHelperService"));
    container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
    container.registerType<ScreenCaptureActionsService, ScreenCaptureActions>(
        QStringLiteral("screenCaptureActionsService"));
    container.registerType<ShareService, ShareManager>(QStringLiteral("shareService"));
    container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
    container.registerType<ThumbnailsService, ThumbnailsCreator>(QStringLiteral("thumbnailsService"));
    container.registerType<UserNotificationsService, UserNotificationsManager>(
        QStringLiteral("userNotificationsService"));
    container.registerType<CaptureDevicesService, CaptureDevicesManager>(QStringLiteral("captureDevicesService"));
    container.registerType<AlertsPresenterService, AlertsPresenter>(QStringLiteral("alertsPresenterService"));
    container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
    container.registerType<TooltipsDelayService, TooltipsDelayHelper>(QStringLiteral("tooltipsDelayService"));
    container.registerType<TextRecognizerService, TextRecognizer>(QStringLiteral("textRecognizerService"));
    container.registerType<GlobalHotKeysService, GlobalHotKeysManager>(QStringLiteral("globalHotKeysService"));
    container.registerType<OCRItemsService, OCRItemsManager>(QStringLiteral("ocrItemsService"));
    container.registerType<SelectionPresetService, SelectionPresetsManager>(QStringLiteral("selectionPresetsService"));
    container.registerType<MenuItemsHelperService, MenuItemWithShortcutHelper>(
        QStringLiteral("menuItemWithShortcutHelper"));
    container.registerType<PreviousSelectionService, PreviousSelectionManager>(
        QStringLiteral("previousSelectionService"));
    container.registerType<DesktopHideIconsService, DesktopHideIconsManager>(QStringLiteral("desktopHideIconsService"));
    container.registerType<MouseDownEventsHelperService, MouseDownEventsHelper>(
        QStringLiteral("mouseDownEventsHelperService"));
    container.registerType<QuentaActionsService, QuentaActionsManager>(QStringLiteral("quentaActionService"));
    container.registerType<OnboardingService, Onboarding>(QStringLiteral("onboardingService"), Thread::Main);
    container.registerType<GIFConverterFlowService, GIFConverterFlowManager>(QStringLiteral("gifConverterFlowService"));
    container.registerType<ImageEditorService, ImageEditorManager>(QStringLiteral("imageEditorService"), Thread::Main);
    container.registerType<PasteboardInputService, PasteboardInputManager>(QStringLiteral("pasteboardInputService"));
    container.registerType<FileStorageService, FileStorage>(QStringLiteral("fileStorageService"));
    container.registerType<PermissionsHelperService, PermissionsHelper>(QStringLiteral("permissionsHelperService"));
    container.registerType<CaptureWindowsService, CaptureWindowsManager>(QStringLiteral("captureWindowsService"),
                                                                         Thread::Main);
    container.registerType<ShareStatesService, ShareStatesManager>(QStringLiteral("shareStatesService"));
}

} // namespace orvel
