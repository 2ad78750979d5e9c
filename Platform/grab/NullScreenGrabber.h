#pragma once

#include "Platform/grab/ScreenGrabber.h"

namespace orvel {

// The grabber of display servers that let no program read the screen by
// itself: every grab fails as not supported.
class NullScreenGrabber final : public ScreenGrabber {
public:
    void grab(const QRect& nativeRect, ScreenGrabCompletion completion) override;
};

} // namespace orvel
