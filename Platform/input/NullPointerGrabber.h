#pragma once

#include "Platform/input/PointerGrabber.h"

namespace orvel {

// The grabber of display servers that let no program take the pointer from
// the others: every grab fails as not supported.
class NullPointerGrabber final : public PointerGrabber {
public:
    Result<void, PointerGrabError> grab() override;
    void release() override {}
    bool isGrabbing() const override { return false; }
};

} // namespace orvel
