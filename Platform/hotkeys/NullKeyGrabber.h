#pragma once

#include "Platform/hotkeys/GlobalKeyGrabber.h"

namespace orvel {

// The grabber of display servers without desktop-wide key grabs (Wayland
// without a portal back end): every grab fails as not supported.
class NullKeyGrabber final : public GlobalKeyGrabber {
    Q_OBJECT

public:
    using GlobalKeyGrabber::GlobalKeyGrabber;

    Result<void, KeyGrabError> grab(const KeyChord& chord) override;
    void ungrab(const KeyChord& chord) override;
};

} // namespace orvel
