#pragma once

#include "Platform/input/InputClock.h"

#include <QElapsedTimer>

namespace orvel {

// The clock where the display server's own cannot be read: it counts from its
// making, and an event is taken as made when it is asked about, as the time
// the display server gave it may be of another clock.
class NullInputClock final : public InputClock {
public:
    NullInputClock();

    std::optional<InputTime> now() const override;
    std::optional<InputTime> timeOf(const QInputEvent& event) const override;

private:
    QElapsedTimer m_sinceMade;
};

} // namespace orvel
