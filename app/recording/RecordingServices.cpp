#include "app/recording/RecordingServices.h"

#include "app/recording/CaptureDevicesManager.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerRecordingServices()
{
    ServiceContainer::shared().registerType<CaptureDevicesService, CaptureDevicesManager>(
        QStringLiteral("captureDevicesService"));
}

} // namespace orvel
