#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include <QString>

#include <optional>

namespace orvel {

// A camera or microphone attached to the computer.
struct CaptureDevice {
    QString uniqueID;
    QString name;

    // The attached device with the identifier, or none when no such device
    // is attached.
    static std::optional<CaptureDevice> attached(CaptureDeviceType type, const QString& uniqueID);

    bool operator==(const CaptureDevice&) const = default;
};

} // namespace orvel
