#include "app/core/settings/CaptureDevice.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include <algorithm>
#include <map>
#include <mutex>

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

// The latest listing of each kind, written on the listing thread and read
// anywhere.
class LatestListing {
public:
    std::optional<std::vector<CaptureDevice>> devices(CaptureDeviceType type)
    {
        std::lock_guard lock(m_mutex);
        const auto listed = m_devices.find(type);
        if (listed == m_devices.end())
            return std::nullopt;
        return listed->second;
    }
    void keep(CaptureDeviceType type, const std::vector<CaptureDevice>& devices)
    {
        std::lock_guard lock(m_mutex);
        m_devices[type] = devices;
    }

private:
    std::mutex m_mutex;
    std::map<CaptureDeviceType, std::vector<CaptureDevice>> m_devices;
};

LatestListing& latestListing()
{
    static LatestListing listing;
    return listing;
}

} // namespace

std::optional<CaptureDevice> CaptureDevice::attached(CaptureDeviceType type, const QString& uniqueID)
{
    const std::optional<std::vector<CaptureDevice>> devices = latestListing().devices(type);
    if (!devices) {
        startListing();
        return std::nullopt;
    }
    const auto device = std::ranges::find(*devices, uniqueID, &CaptureDevice::uniqueID);
    if (device == devices->end())
        return std::nullopt;
    return *device;
}

void CaptureDevice::startListing()
{
    onListingThread([] {
        for (const CaptureDeviceType type : {CaptureDeviceType::video, CaptureDeviceType::audio})
            attachedDevices(type);
    });
}

void CaptureDevice::onListingThread(std::function<void()> work)
{
    static SerialQueue queue(QStringLiteral("com.orvel.CaptureDevicesQueue"));
    queue.async(std::move(work));
}

std::vector<CaptureDevice> CaptureDevice::attachedDevices(CaptureDeviceType type)
{
    std::vector<CaptureDevice> devices;
    switch (type) {
    case CaptureDeviceType::video:
        devices = captureDevices(QMediaDevices::videoInputs());
        break;
    case CaptureDeviceType::audio:
        devices = captureDevices(QMediaDevices::audioInputs());
        break;
    }
    latestListing().keep(type, devices);
    return devices;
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
