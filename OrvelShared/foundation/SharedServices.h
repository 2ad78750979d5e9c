#pragma once

namespace orvel {

// Registers the framework's services in the process's service container, each
// a singleton built at its first resolution: directoriesService,
// environmentHelperService, apiSettingsService, logService,
// userAccountStoreService, globalAlertsService, localFilesService, apiService
// and shareURLHelperService. The API client and settings are registered on an
// empty base URL and domain; the application replaces them (and the
// directories and environment helper) at launch, before anything resolves them.
void registerSharedServices();

} // namespace orvel
