/*
 * Binds three service interfaces to their implementations in the shared container, under string
 * names. Code that resolves a service must use the same name, as the share states manager does for
 * its own dependencies.
 */
#include "app/sharing/SharingServices.h"

#include "app/sharing/PasteboardHelper.h"
#include "app/sharing/ShareManager.h"
#include "app/sharing/ShareStatesManager.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerSharingServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
    container.registerType<ShareService, ShareManager>(QStringLiteral("shareService"));
    container.registerType<ShareStatesService, ShareStatesManager>(QStringLiteral("shareStatesService"));
}

} // namespace orvel
