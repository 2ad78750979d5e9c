#pragma once

#include "Platform/input/KeyboardGrabber.h"

namespace orvel {

// The grabber of display servers that let no program hold the keyboard: every
// hold fails as not supported.
class NullKeyboardGrabber final : public KeyboardGrabber {
public:
    Result<void, KeyboardGrabError> hold(QWindow& window) override;
    void release() override {}
    bool isHolding() const override { return false; }
};

} // namespace orvel
