#include "app/recording/CaptureDevicesManager.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

CaptureDevicesManager::CaptureDevicesManager() : m_queue(QStringLiteral("com.orvel.CaptureDevicesQueue")) {}

void CaptureDevicesManager::devices(CaptureDeviceType type, DevicesCompletion completion)
{
    m_queue.async([type, completion = std::move(completion)] {
        MainQueue::async([devices = CaptureDevice::attachedDevices(type), completion] { completion(devices); });
    });
}

void CaptureDevicesManager::defaultDevice(CaptureDeviceType type, DeviceCompletion completion)
{
    m_queue.async([type, completion = std::move(completion)] {
        MainQueue::async([device = CaptureDevice::systemDefault(type), completion] { completion(device); });
    });
}

} // namespace orvel
