/*
 * Binds the GIF conversion's service interface to its implementation in the shared container,
 * under a string key and for the main thread.
 */
#include "app/gif/GIFServices.h"

#include "app/gif/GIFConverterFlowManager.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerGIFServices()
{
    ServiceContainer::shared().registerType<GIFConverterFlowService, GIFConverterFlowManager>(
        QStringLiteral("gifConverterFlowService"), ServiceContainer::Thread::Main);
}

} // namespace orvel
