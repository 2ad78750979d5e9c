#include "app/recording/CaptureDevicesManager.h"

#include "Platform/dispatch/MainQueue.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

namespace orvel {

namespace {

CaptureDevice captureDevice(const QCameraDevice& camera)
{
    return {QString::fromUtf8(camera.id()), camera.description()};
}

CaptureDevice captureDevice(const QAudioDevice& microphone)
{
    return {QString::fromUtf8(microphone.id()), microphone.description()};
}

template<class Devices>
std::vector<CaptureDevice> captureDevices(const Devices& devices)
{
    std::vector<CaptureDevice> result;
    result.reserve(devices.size());
    for (const auto& device : devices)
        result.push_back(captureDevice(device));
    return result;
}

} // namespace

CaptureDevicesManager::CaptureDevicesManager() : m_queue(QStringLiteral("com.orvel.CaptureDevicesQueue")) {}

std::vector<CaptureDevice> CaptureDevicesManager::attachedDevices(CaptureDeviceType type)
{
    switch (type) {
    case CaptureDeviceType::video:
        return captureDevices(QMediaDevices::videoInputs());
    case CaptureDeviceType::audio:
        return captureDevices(QMediaDevices::audioInputs());
    }
    return {};
}

std::optional<CaptureDevice> CaptureDevicesManager::systemDefaultDevice(CaptureDeviceType type)
{
    switch (type) {
    case CaptureDeviceType::video:
        if (const QCameraDevice camera = QMediaDevices::defaultVideoInput(); !camera.isNull())
            return captureDevice(camera);
        break;
    case CaptureDeviceType::audio:
        if (const QAudioDevice microphone = QMediaDevices::defaultAudioInput(); !microphone.isNull())
            return captureDevice(microphone);
        break;
    }
    const std::vector<CaptureDevice> attached = attachedDevices(type);
    if (attached.empty())
        return std::nullopt;
    return attached.front();
}

void CaptureDevicesManager::devices(CaptureDeviceType type, DevicesCompletion completion)
{
    m_queue.async([type, completion = std::move(completion)] {
        MainQueue::async([devices = attachedDevices(type), completion] { completion(devices); });
    });
}

void CaptureDevicesManager::defaultDevice(CaptureDeviceType type, DeviceCompletion completion)
{
    m_queue.async([type, completion = std::move(completion)] {
        MainQueue::async([device = systemDefaultDevice(type), completion] { completion(device); });
    });
}

} // namespace orvel
