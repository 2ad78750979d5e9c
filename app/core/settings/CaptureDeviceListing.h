#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"

#include <vector>

namespace orvel {

// The devices are listed by Qt Multimedia in a module of its own, loaded on
// the first listing: its thirteen libraries would otherwise be mapped and
// relocated at every start, though most runs never list a device. Its entry
// points, looked up by these names:
namespace CaptureDeviceListingModule {
inline constexpr const char* fileName = "OrvelCaptureDeviceListing.so";
inline constexpr const char* listDevices = "orvelListCaptureDevices";
inline constexpr const char* systemDefault = "orvelSystemDefaultCaptureDevice";
// Fills the devices of the kind, in the order the system lists them.
using ListDevices = void(CaptureDeviceType type, std::vector<CaptureDevice>* devices);
// Fills the system's default device of the kind and tells whether there is one.
using SystemDefault = bool(CaptureDeviceType type, CaptureDevice* device);
} // namespace CaptureDeviceListingModule

} // namespace orvel
