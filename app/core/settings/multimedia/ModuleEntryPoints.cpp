// The entry points of the device listing module; see CaptureDeviceListing.h.
#include "app/core/settings/CaptureDeviceListing.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

using namespace orvel;

namespace {

CaptureDevice captureDevice(const QCameraDevice& camera)
{
    // The id bytes are decoded as UTF-8 so that both kinds of device carry their id as a QString.
    return {QString::fromUtf8(camera.id()), camera.description()};
}

CaptureDevice captureDevice(const QAudioDevice& microphone)
{
    return {QString::fromUtf8(microphone.id()), microphone.description()};
}

// Appends to the vector without clearing it, so entries the caller already holds stay in front.
// The element type of the list picks the captureDevice overload: cameras and microphones share
// this one loop.
template<class Devices>
void fill(std::vector<CaptureDevice>& result, const Devices& devices)
{
    result.reserve(result.size() + std::size_t(devices.size()));
    for (const auto& device : devices)
        result.push_back(captureDevice(device));
}

} // namespace

// C linkage keeps the symbol's name unmangled and default visibility exports it, so it can be
// found by its plain name. The vector pointer is dereferenced unchecked and must not be null.
extern "C" __attribute__((visibility("default"))) void orvelListCaptureDevices(CaptureDeviceType type,
                                                                             std::vector<CaptureDevice>* devices)
{
    switch (type) {
    case CaptureDeviceType::video:
        fill(*devices, QMediaDevices::videoInputs());
        break;
    case CaptureDeviceType::audio:
        fill(*devices, QMediaDevices::audioInputs());
        break;
    }
}

// Writes the device only when it returns true; on false the caller's object is left as it was.
extern "C" __attribute__((visibility("default"))) bool orvelSystemDefaultCaptureDevice(CaptureDeviceType type,
                                                                                     CaptureDevice* device)
{
    switch (type) {
    case CaptureDeviceType::video:
        if (const QCameraDevice camera = QMediaDevices::defaultVideoInput(); !camera.isNull()) {
            *device = captureDevice(camera);
            return true;
        }
        break;
    case CaptureDeviceType::audio:
        if (const QAudioDevice microphone = QMediaDevices::defaultAudioInput(); !microphone.isNull()) {
            *device = captureDevice(microphone);
            return true;
        }
        break;
    }
    // Reached when the system reports no default device of the type.
    return false;
}
