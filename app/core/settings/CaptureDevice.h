#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// A camera or microphone attached to the computer.
struct CaptureDevice {
    QString uniqueID;
    QString name;

    // The attached device with the identifier, or none when no such device
    // is attached.
    static std::optional<CaptureDevice> attached(CaptureDeviceType type, const QString& uniqueID);
    // The attached devices of the kind, in the order the system lists them;
    // an identifier is the one Qt Multimedia gives the device. Read at once
    // on the calling thread.
    static std::vector<CaptureDevice> attachedDevices(CaptureDeviceType type);
    // The system's default device of the kind, else the first attached one.
    static std::optional<CaptureDevice> systemDefault(CaptureDeviceType type);

    bool operator==(const CaptureDevice&) const = default;
};

} // namespace orvel
