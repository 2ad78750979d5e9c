/*
 * Looks devices up on the listing thread and hands the answer to the main queue.
 */
#include "app/recording/CaptureDevicesManager.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

void CaptureDevicesManager::devices(CaptureDeviceType type, DevicesCompletion completion)
{
    CaptureDevice::onListingThread([type, completion = std::move(completion)] {
        // The capture's initialiser runs here, on the listing thread, so the main queue only gets
        // the finished list.
        MainQueue::async([devices = CaptureDevice::attachedDevices(type), completion] { completion(devices); });
    });
}

void CaptureDevicesManager::defaultDevice(CaptureDeviceType type, DeviceCompletion completion)
{
    CaptureDevice::onListingThread([type, completion = std::move(completion)] {
        MainQueue::async([device = CaptureDevice::systemDefault(type), completion] { completion(device); });
    });
}

} // namespace orvel
