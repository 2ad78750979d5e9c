/*
 * Tells the shared service container how to build the application's services, each under a text
 * name. Implementations that need no arguments are registered by type, while those that need a
 * cloud address get a factory that fetches it from AppConstants. One function declares the
 * application's own services and the other overrides four of the shared library's, so the second
 * belongs after that library's declarations.
 */
#include "app/core/CoreServices.h"

#include "app/core/AppConstants.h"
#include "app/core/AppDirectoriesManager.h"
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/settings/Settings.h"
#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/DesktopHideIconsManager.h"
#include "app/core/system/DockManager.h"
#include "app/core/system/TooltipsDelayHelper.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ProfileUpdater.h"
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerCoreServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    // The name has to match the one consumers ask for: AppDirectoriesManager injects its settings
    // under exactly "settingsService". The address is read inside the factory, so the environment
    // override is evaluated when the factory runs, not at registration.
    container.registerService<SettingsService>(QStringLiteral("settingsService"), [] {
        return std::make_shared<Settings>(AppConstants::contentHost());
    });
    container.registerType<ProfileUpdateService, ProfileUpdater>(QStringLiteral("profileUpdateService"));
    container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
    container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
    container.registerType<AlertsPresenterService, AlertsPresenter>(QStringLiteral("alertsPresenterService"));
    container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
    container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
    container.registerType<TooltipsDelayService, TooltipsDelayHelper>(QStringLiteral("tooltipsDelayService"));
    container.registerType<DesktopHideIconsService, DesktopHideIconsManager>(QStringLiteral("desktopHideIconsService"));
    container.registerType<FileStorageService, FileStorage>(QStringLiteral("fileStorageService"));
}

void replaceSharedServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    // The application's environment helper is the framework's: both read the
    // same debug switch.
    container.registerType<EnvironmentHelperService, EnvironmentHelperManager>(QStringLiteral("environmentHelperService"));
    container.registerService<APIService>(QStringLiteral("apiService"), [] {
        return std::make_shared<APIManager>(AppConstants::webViewerBaseURL());
    });
    // Receives the same host as Settings above, because contentHost() caches its first answer for
    // the whole process.
    container.registerService<APISettingsService>(QStringLiteral("apiSettingsService"), [] {
        return std::make_shared<APISettings>(AppConstants::contentHost());
    });
    // From here, requests for the folders service reach the version that honours the folder chosen
    // in the settings.
    container.registerType<DirectoriesService, AppDirectoriesManager>(QStringLiteral("directoriesService"));
}

} // namespace orvel
