#include "app/core/settings/CaptureDevice.h"

#include "app/core/settings/CaptureDeviceListing.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/modules/LoadableModule.h"
#include "Platform/recording/MicrophoneSource.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace orvel {

namespace {

LoadableModule& listingModule()
{
    static LoadableModule& module = LoadableModule::lasting(QString::fromLatin1(CaptureDeviceListingModule::fileName));
    return module;
}

template<class Function>
Function* entryPoint(const char* name)
{
    return listingModule().functionOrWarnOnce<Function>(name);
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
    // Never destroyed: a listing may still end on its thread while the
    // program ends.
    static auto* listing = new LatestListing;
    return *listing;
}

} // namespace

std::optional<CaptureDevice> CaptureDevice::attached(CaptureDeviceType type, const QString& uniqueID)
{
    const std::optional<std::vector<CaptureDevice>> devices = latestListing().devices(type);
    if (!devices)
        startListing();
    // The server's default microphone is there as long as the server has a
    // microphone at all; before the first listing it is taken to be there,
    // as the microphone key switches it on before a slow server answers.
    if (type == CaptureDeviceType::audio && uniqueID == soundServerDefaultMicrophone().uniqueID) {
        if (devices && devices->empty())
            return std::nullopt;
        return soundServerDefaultMicrophone();
    }
    if (!devices)
        return std::nullopt;
    const auto device = std::ranges::find(*devices, uniqueID, &CaptureDevice::uniqueID);
    if (device == devices->end())
        return std::nullopt;
    return *device;
}

std::vector<CaptureDevice> CaptureDevice::lastListed(CaptureDeviceType type)
{
    return latestListing().devices(type).value_or(std::vector<CaptureDevice>{});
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
    // The listing asks Qt Multimedia, which must not be asked once the
    // application is gone.
    static SerialQueue& queue = [] () -> SerialQueue& {
        static SerialQueue listing(QStringLiteral("com.orvel.CaptureDevicesQueue"));
        listing.endWithTheApplication();
        return listing;
    }();
    queue.async(std::move(work));
}

std::vector<CaptureDevice> CaptureDevice::attachedDevices(CaptureDeviceType type)
{
    std::vector<CaptureDevice> devices;
    if (auto* list = entryPoint<CaptureDeviceListingModule::ListDevices>(CaptureDeviceListingModule::listDevices))
        list(type, &devices);
    latestListing().keep(type, devices);
    return devices;
}

std::optional<CaptureDevice> CaptureDevice::systemDefault(CaptureDeviceType type)
{
    // Listed first, also when the system names its default: the device
    // chosen from here is read back from the latest listing, which a fresh
    // start would otherwise not have yet, and the device switched on would
    // read as off.
    const std::vector<CaptureDevice> devices = attachedDevices(type);
    // Qt Multimedia's default microphone is the first one it lists; the sound
    // server knows the one the desktop chose.
    if (type == CaptureDeviceType::audio) {
        if (const std::optional<QString> source = MicrophoneSource::defaultSourceName()) {
            if (const auto chosen = std::ranges::find(devices, *source, &CaptureDevice::uniqueID); chosen != devices.end())
                return *chosen;
        }
    }
    auto* systemDefault =
        entryPoint<CaptureDeviceListingModule::SystemDefault>(CaptureDeviceListingModule::systemDefault);
    if (CaptureDevice device; systemDefault && systemDefault(type, &device))
        return device;
    if (devices.empty())
        return std::nullopt;
    return devices.front();
}

CaptureDevice CaptureDevice::soundServerDefaultMicrophone()
{
    return {QStringLiteral("@DEFAULT_SOURCE@"), Strings::text(QStringLiteral("inputselection_default_microphone"))};
}

} // namespace orvel
