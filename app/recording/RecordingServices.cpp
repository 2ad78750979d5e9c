/*
 * Registers the recording's services in the shared container under string names, two by their type
 * and one through a factory.
 */
#include "app/recording/RecordingServices.h"

#include "app/recording/CaptureDevicesManager.h"
#include "app/recording/SystemRecorders.h"
#include "app/recording/camera/CameraFrameSources.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerRecordingServices()
{
    ServiceContainer::shared().registerType<CaptureDevicesService, CaptureDevicesManager>(
        QStringLiteral("captureDevicesService"));
    // The factory is needed because a function makes the assembler's value; the lambda puts that
    // call off until the container asks, and the registration names the main thread.
    ServiceContainer::shared().registerService<ScreenRecordingManagerAssembler>(
        QStringLiteral("screenRecordingManagerAssembler"),
        [] { return std::make_shared<ScreenRecordingManagerAssembler>(systemScreenRecordingManagerAssembler()); },
        ServiceContainer::Thread::Main);
    ServiceContainer::shared().registerType<WebcamFrameSources, CameraFrameSources>(
        QStringLiteral("webcamFrameSources"));
}

} // namespace orvel
