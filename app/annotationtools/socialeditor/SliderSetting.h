#pragma once

namespace orvel {

// The range and value of one slider of the social image editor, in pixels of
// the loaded image (the shadow in percent). Only the value changes once made.
struct SliderSetting {
    int minValue = 0;
    int maxValue = 0;
    int currentValue = 0;

    bool operator==(const SliderSetting&) const = default;
};

} // namespace orvel
