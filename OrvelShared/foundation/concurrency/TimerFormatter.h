#pragma once

#include <QString>

namespace orvel {

// Minutes and seconds of a duration, as shown by countdowns and recording clocks.
class TimerFormatter {
public:
    // "%02d:%02d"; minutes are not folded into hours and widen as needed.
    static QString formattedTimeString(int seconds);
};

} // namespace orvel
