#include "app/core/settings/CaptureDevice.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include <algorithm>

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

std::optional<CaptureDevice> CaptureDevice::attached(CaptureDeviceType type, const QString& uniqueID)
{
    const std::vector<CaptureDevice> devices = attachedDevices(type);
    const auto device = std::ranges::find(devices, uniqueID, &CaptureDevice::uniqueID);
    if (device == devices.end())
        return std::nullopt;
    return *device;
}

std::vector<CaptureDevice> CaptureDevice::attachedDevices(CaptureDeviceType type)
{
    switch (type) {
    case CaptureDeviceType::video:
        return captureDevices(QMediaDevices::videoInputs());
    case CaptureDeviceType::audio:
        return captureDevices(QMediaDevices::audioInputs());
    }
    return {};
}

std::optional<CaptureDevice> CaptureDevice::systemDefault(CaptureDeviceType type)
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
    const std::vector<CaptureDevice> devices = attachedDevices(type);
    if (devices.empty())
        return std::nullopt;
    return devices.front();
}

} // namespace orvel
