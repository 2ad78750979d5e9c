/*
 * Registers the menu bar's services in the shared container by name, and runs the registration
 * functions of the other folders in one sequence. The status item is registered once under its own
 * name; two further names hand out that object under other interfaces, by resolving the first name
 * and casting the result. Everything that shows something on the tray icon therefore depends on
 * that first registration.
 */
#include "app/menubar/MenuBarServices.h"

#include "app/menubar/MenuItemWithShortcutHelper.h"
#include "app/menubar/RecordingTimerPresenter.h"
#include "app/menubar/ScreenCaptureActions.h"
#include "app/menubar/StatusItemManager.h"

#include "app/capture/CaptureServices.h"
#include "app/core/CoreServices.h"
#include "app/editor/EditorServices.h"
#include "app/gif/GIFServices.h"
#include "app/library/LibraryServices.h"
#include "app/onboarding/OnboardingServices.h"
#include "app/recording/RecordingServices.h"
#include "app/sharing/SharingServices.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

namespace {

// The one status item manager, under each of the interfaces it serves.
std::shared_ptr<StatusItemManager> statusItemManager()
{
    // The cast yields null if the object under this name is not a StatusItemManager, so the type
    // registered for it below and this cast must change together.
    return std::dynamic_pointer_cast<StatusItemManager>(
        ServiceContainer::shared().resolve<StatusItemService>(QStringLiteral("statusItemService")));
}

} // namespace

void registerMenuBarServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<StatusItemService, StatusItemManager>(QStringLiteral("statusItemService"),
                                                                 ServiceContainer::Thread::Main);
    // The status item shows the share manager's upload progress.
    container.registerService<ProgressDisplay>(QStringLiteral("progressDisplay"), statusItemManager,
                                               ServiceContainer::Thread::Main);
    // Windows that must leave the tray icon uncovered ask where it is.
    container.registerService<StatusItemPlaceService>(QStringLiteral("statusItemPlaceService"), statusItemManager,
                                                      ServiceContainer::Thread::Main);
    // The status item shows the recorded time while a recording runs.
    container.registerService<ScreenRecordingManagerTimerPresenter>(
        QStringLiteral("recordingTimerPresenter"),
        [] {
            // The status item is looked up when a presenter is made, not while registering, so
            // registering creates no tray icon.
            return std::make_shared<RecordingTimerPresenter>(
                ServiceContainer::shared().resolve<StatusItemService>(QStringLiteral("statusItemService")));
        },
        ServiceContainer::Thread::Main);
    container.registerType<ScreenCaptureActionsService, ScreenCaptureActions>(
        QStringLiteral("screenCaptureActionsService"));
    container.registerType<MenuItemsHelperService, MenuItemWithShortcutHelper>(
        QStringLiteral("menuItemWithShortcutHelper"));
}

void registerServicesBelowTheShell()
{
    // Core goes first and the menu bar last, from the folders built upon to the one that builds on
    // them. A new folder's registration belongs in this sequence.
    registerCoreServices();
    registerSharingServices();
    registerLibraryServices();
    registerRecordingServices();
    registerEditorServices();
    registerOnboardingServices();
    registerGIFServices();
    registerCaptureServices();
    registerMenuBarServices();
}

} // namespace orvel
