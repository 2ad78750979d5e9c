#pragma once

#include <QString>

namespace orvel {

// Why the desktop would not hand over the pointer or the keyboard.
struct InputGrabError {
    enum class Device {
        pointer,
        keyboard,
    };

    enum class Kind {
        unsupportedDisplay,
        // Another program holds the device (an open menu, a drag).
        heldByAnotherProgram,
        // The device is frozen by another program's grab, or the window or
        // screen is not viewable.
        refused,
    };

    Kind kind = Kind::unsupportedDisplay;
    Device device = Device::pointer;

    QString description() const;

    bool operator==(const InputGrabError&) const = default;
};

} // namespace orvel
