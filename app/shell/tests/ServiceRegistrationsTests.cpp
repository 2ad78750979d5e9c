/*
 * Fills the process-wide ServiceContainer with the program's services, then resolves them by key
 * and interface and checks what comes out. The first test walks a table of keys and expects the
 * same non-null object from two lookups of each. The other three look closer at single entries:
 * the API services and their addresses, the status item that doubles as progress display, and the
 * starting state of the tooltip delay. Because the container is shared, the fixture empties it
 * before and after each test, so no test sees services built for another.
 */
#include "app/shell/AppDelegate.h"
#include "app/shell/ApplicationServices.h"
#include "app/core/system/AutoLoginService.h"
#include "app/core/system/DockService.h"
#include "app/core/hotkeys/GlobalHotKeysService.h"

#include "app/capture/CaptureWindowsService.h"
#include "app/capture/PreviousSelectionService.h"
#include "app/capture/SelectionPresetService.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/TooltipsDelayHelper.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/editor/ImageEditorService.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/OCRItemsService.h"
#include "app/library/PasteboardInputService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/TextRecognizerService.h"
#include "app/library/ThumbnailsService.h"
#include "app/menubar/MenuItemsHelperService.h"
#include "app/core/actions/ScreenCaptureActionsService.h"
#include "app/menubar/StatusItemService.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/onboarding/OnboardingService.h"
#include "app/onboarding/PermissionsHelperService.h"
#include "app/recording/CaptureDevicesService.h"
#include "app/recording/ScreenRecordingManagerTimerPresenter.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/menubar/StatusItemManager.h"
#include "app/sharing/ProgressDisplay.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "app/core/AppConstants.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/cloud/ProfileUpdateService.h"
#include "OrvelShared/foundation/files/FileStorageService.h"
#include "OrvelShared/foundation/files/TempFilesService.h"
#include "Platform/testing/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvel {
namespace {

// The services that reach the desktop's bus (notifications, the Secret
// Service) meet the test process's private bus, where nothing starts on demand.
class ServiceRegistrationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The container belongs to the whole process, so whatever another suite left registered
        // has to go first, or a lookup here could find it.
        ServiceContainer::shared().removeAll();
        registerSharedServices();
        registerApplicationServices();
        // Comes after both registration calls, so that the entries it puts in place are the ones
        // left standing when a test resolves them. The placeholder test below depends on this
        // order.
        AppDelegate::replaceFrameworkServices();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Made the session bus before any service is registered.
    const testing::PrivateSessionBus& m_bus = testing::PrivateSessionBus::ofThisProcess();

    // Makes a deferred lookup of one service. The interface is fixed at compile time, while the
    // table below needs a single element type, so the address is returned as const void* and
    // lookups of unrelated interfaces fit in one vector. Nothing is resolved until the returned
    // function is called.
    template<class Interface>
    static std::function<const void*()> key(const char* name)
    {
        // Captures the pointer and not the characters, so name must outlive the function, as the
        // string literals passed below do. The shared pointer from resolve() ends with the call,
        // so the address is for comparing, not for use.
        return [name] { return ServiceContainer::shared().resolve<Interface>(QString::fromLatin1(name)).get(); };
    }
};

TEST_F(ServiceRegistrationsTest, EveryApplicationServiceIsBuiltOnceUnderItsKey)
{
    // Each row has its key twice: the first labels a failure, the second goes into the lookup.
    // Keep the two the same, or a message names another service than the one that failed.
    const std::vector<std::pair<const char*, std::function<const void*()>>> registrations{
        {"settingsService", key<SettingsService>("settingsService")},
        {"autoLoginService", key<AutoLoginService>("autoLoginService")},
        {"dockService", key<DockService>("dockService")},
        {"profileUpdateService", key<ProfileUpdateService>("profileUpdateService")},
        {"inputSettingsService", key<InputSettingsService>("inputSettingsService")},
        {"hotkeySettingsService", key<HotKeySettingsService>("hotkeySettingsService")},
        {"devicePermissionService", key<DevicePermissionService>("devicePermissionService")},
        {"analyticsService", key<AnalyticsService>("analyticsService")},
        {"statusItemService", key<StatusItemService>("statusItemService")},
        {"recordingTimerPresenter", key<ScreenRecordingManagerTimerPresenter>("recordingTimerPresenter")},
        {"screenCaptureHelperService", key<AppScreenCaptureHelperService>("screenCaptureHelperService")},
        {"pasteboardHelperService", key<PasteboardHelperService>("pasteboardHelperService")},
        {"screenCaptureActionsService", key<ScreenCaptureActionsService>("screenCaptureActionsService")},
        {"shareService", key<ShareService>("shareService")},
        {"screenCaptureStoreService", key<ScreenCaptureStoreService>("screenCaptureStoreService")},
        {"thumbnailsService", key<ThumbnailsService>("thumbnailsService")},
        {"userNotificationsService", key<UserNotificationsService>("userNotificationsService")},
        {"captureDevicesService", key<CaptureDevicesService>("captureDevicesService")},
        {"alertsPresenterService", key<AlertsPresenterService>("alertsPresenterService")},
        {"tempFilesService", key<TempFilesService>("tempFilesService")},
        {"tooltipsDelayService", key<TooltipsDelayService>("tooltipsDelayService")},
        {"textRecognizerService", key<TextRecognizerService>("textRecognizerService")},
        {"globalHotKeysService", key<GlobalHotKeysService>("globalHotKeysService")},
        {"ocrItemsService", key<OCRItemsService>("ocrItemsService")},
        {"selectionPresetsService", key<SelectionPresetService>("selectionPresetsService")},
        {"menuItemWithShortcutHelper", key<MenuItemsHelperService>("menuItemWithShortcutHelper")},
        {"previousSelectionService", key<PreviousSelectionService>("previousSelectionService")},
        {"desktopHideIconsService", key<DesktopHideIconsService>("desktopHideIconsService")},
        {"onboardingService", key<OnboardingService>("onboardingService")},
        {"gifConverterFlowService", key<GIFConverterFlowService>("gifConverterFlowService")},
        {"imageEditorService", key<ImageEditorService>("imageEditorService")},
        {"pasteboardInputService", key<PasteboardInputService>("pasteboardInputService")},
        {"fileStorageService", key<FileStorageService>("fileStorageService")},
        {"permissionsHelperService", key<PermissionsHelperService>("permissionsHelperService")},
        {"captureWindowsService", key<CaptureWindowsService>("captureWindowsService")},
        {"shareStatesService", key<ShareStatesService>("shareStatesService")},
    };
    // EXPECT rather than ASSERT inside the loop, so that one bad row is reported and the rows
    // after it are still checked.
    for (const auto& [name, resolve] : registrations) {
        const void* first = resolve();
        EXPECT_NE(first, nullptr) << name;
        // A key that yields null yields it twice and passes here, so the check above is the one
        // that reports it.
        EXPECT_EQ(resolve(), first) << name << " is one instance for the whole run";
    }
}

TEST_F(ServiceRegistrationsTest, TheLaunchReplacesTheFrameworksPlaceholders)
{
    // The lookup goes by the interface and the cast asks for the concrete class: it gives null
    // when another implementation of APIService sits under the key, and the ASSERT then ends the
    // test before api is dereferenced.
    const auto api = std::dynamic_pointer_cast<APIManager>(
        ServiceContainer::shared().resolve<APIService>(QStringLiteral("apiService")));
    ASSERT_TRUE(api);
    EXPECT_EQ(api->baseURL(), AppConstants::webViewerBaseURL());
    EXPECT_EQ(ServiceContainer::shared().resolve<APISettingsService>(QStringLiteral("apiSettingsService"))->domain(),
              AppConstants::contentHost());
}

TEST_F(ServiceRegistrationsTest, TheStatusItemShowsTheShareManagersUploadProgress)
{
    const auto statusItem = std::dynamic_pointer_cast<StatusItemManager>(
        ServiceContainer::shared().resolve<StatusItemService>(QStringLiteral("statusItemService")));
    ASSERT_TRUE(statusItem);
    // Two keys have to lead to one object, not to two of the same class. The comparison converts
    // the manager's pointer to ProgressDisplay before it compares addresses, so the two interfaces
    // may lie at different offsets in the object.
    EXPECT_EQ(ServiceContainer::shared().resolve<ProgressDisplay>(QStringLiteral("progressDisplay")), statusItem);
}

TEST_F(ServiceRegistrationsTest, TheTooltipDelayStartsWithTheLongDelayAndNothingRemembered)
{
    const auto tooltips = std::dynamic_pointer_cast<TooltipsDelayHelper>(
        ServiceContainer::shared().resolve<TooltipsDelayService>(QStringLiteral("tooltipsDelayService")));
    ASSERT_TRUE(tooltips);
    // Holds for a helper nobody has used yet, which the fresh registration in SetUp() provides.
    EXPECT_EQ(tooltips->longDelay(), 100000);
    EXPECT_FALSE(tooltips->lastSystemValue());
}

} // namespace
} // namespace orvel
