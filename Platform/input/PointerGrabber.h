#pragma once

#include "Platform/core/Result.h"
#include "Platform/input/InputGrabError.h"

namespace orvel {

using PointerGrabError = InputGrabError;

// Takes the pointer from every program for a while, for choosing something
// on screen by pointing at it: until it is released no other program's window
// sees a click or a motion, and the pointer is a crosshair. The grab itself
// reports nothing; a GlobalMouseMonitor keeps reporting the events. Main
// thread. Back ends come from the PlatformLoader.
class PointerGrabber {
public:
    virtual ~PointerGrabber() = default;

    // Grabbing again while grabbed changes nothing.
    virtual Result<void, PointerGrabError> grab() = 0;
    // Other programs see clicks again once this returns.
    virtual void release() = 0;
    virtual bool isGrabbing() const = 0;
};

} // namespace orvel
