#pragma once

namespace orvel {

// Keeps tooltips from popping up under the pointer while an area is being
// selected, so that they do not end up in the capture. Main thread.
class TooltipsDelayService {
public:
    virtual ~TooltipsDelayService() = default;

    // Switches to the long delay, remembering the delay in force.
    virtual void setLongDelay() = 0;
    // Puts the remembered delay back; does nothing when none is remembered.
    virtual void restoreSystemDelay() = 0;
};

} // namespace orvel
