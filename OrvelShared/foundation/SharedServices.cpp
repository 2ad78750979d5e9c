/*
 * Binds each service interface to its default implementation under a string name in the shared
 * container. Nothing is constructed here, so the order of the registrations does not follow from
 * which service uses which. The application's replacements belong after this call and before the
 * first resolution, since a service already resolved is a singleton that its holders keep.
 */
#include "OrvelShared/foundation/SharedServices.h"

#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/foundation/GlobarAlertsManager.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerSharedServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<DirectoriesService, DirectoriesManager>(QStringLiteral("directoriesService"));
    container.registerType<EnvironmentHelperService, EnvironmentHelperManager>(QStringLiteral("environmentHelperService"));
    // A factory is passed instead of a type pair because the constructor is given an argument. The
    // lambda captures nothing, so it can run long after this function has returned.
    container.registerService<APISettingsService>(QStringLiteral("apiSettingsService"),
                                                  [] { return std::make_shared<APISettings>(QString()); });
    container.registerType<LogService, shared::Log>(QStringLiteral("logService"));
    container.registerType<UserAccountStoreService, UserAccountStore>(QStringLiteral("userAccountStoreService"));
    container.registerType<GlobalAlertsService, GlobarAlertsManager>(QStringLiteral("globalAlertsService"));
    container.registerType<LocalFilesService, LocalFilesManager>(QStringLiteral("localFilesService"));
    // Built through a factory for the same reason as apiSettingsService.
    container.registerService<APIService>(QStringLiteral("apiService"),
                                          [] { return std::make_shared<APIManager>(QString()); });
    container.registerType<ShareURLHelperService, ShareURLHelper>(QStringLiteral("shareURLHelperService"));
}

} // namespace orvel
