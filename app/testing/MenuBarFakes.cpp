/*
 * Fills the process's container with the application's services and then puts the fakes of
 * MenuBarServiceFakes in place of some of them. The container shares the instances the struct
 * holds, so a test steers and inspects the very objects the code under test resolves. The
 * constructor only sets the starting answers; nothing is registered until install() is called.
 */
#include "app/testing/MenuBarFakes.h"

#include "app/core/CoreServices.h"
#include "app/menubar/MenuBarServices.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel::tests {

MenuBarServiceFakes::MenuBarServiceFakes()
{
    // This gives the account a key but no email, so it is logged in while currentUser() is still
    // empty.
    account->setSignedIn(true);
    hotKeys->enabled = true;
    alerts->answer = AlertResponse::firstButton;
}

void MenuBarServiceFakes::install() const
{
    ServiceContainer& container = ServiceContainer::shared();
    // Emptied first, so that no service of an earlier test remains under a name that is not
    // registered again.
    container.removeAll();
    registerSharedServices();
    registerServicesBelowTheShell();
    replaceSharedServices();
    // The fakes come after the application's registrations because they take over the same names.
    // Each is registered as its interface, which is the type its users ask for.
    container.registerInstance<LogService>(QStringLiteral("logService"), log);
    container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), account);
    container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
    container.registerInstance<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), store);
    container.registerInstance<OCRItemsService>(QStringLiteral("ocrItemsService"), ocr);
    container.registerInstance<ShareService>(QStringLiteral("shareService"), shareService);
    container.registerInstance<ShareStatesService>(QStringLiteral("shareStatesService"), shareStates);
    container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), notifications);
    container.registerInstance<PasteboardInputService>(QStringLiteral("pasteboardInputService"), pasteboardInput);
    container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
    container.registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), imageEditor);
    container.registerInstance<GIFConverterFlowService>(QStringLiteral("gifConverterFlowService"), gifConverter);
    container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"), hotKeys);
    container.registerInstance<DesktopHideIconsService>(QStringLiteral("desktopHideIconsService"), desktopIcons);
    container.registerInstance<ThumbnailsService>(QStringLiteral("thumbnailsService"), thumbnails);
}

} // namespace orvel::tests
