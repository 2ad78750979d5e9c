#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

class QInputEvent;

namespace orvel {

// A moment by the clock the display server stamps input with: a count of
// milliseconds that comes round to zero every 49.7 days, so only the
// difference of two moments a little apart means something.
struct InputTime {
    quint32 milliseconds = 0;

    friend std::chrono::milliseconds operator-(InputTime later, InputTime earlier)
    {
        return std::chrono::milliseconds(static_cast<qint32>(later.milliseconds - earlier.milliseconds));
    }
    bool operator==(const InputTime&) const = default;
};

// Tells when the user made an input event, and when something reached the
// screen, by one clock. What came first is told by these moments, not by the
// order the program handles events in: a busy machine puts handling off, and
// a window manager that holds a click while it is busy hands it on after the
// windows it mapped meanwhile. Main thread. Back ends come from the
// PlatformLoader.
class InputClock {
public:
    virtual ~InputClock() = default;

    // Now; nothing when the clock cannot be read.
    virtual std::optional<InputTime> now() const = 0;
    // When the user made the event, one of the application's own.
    virtual std::optional<InputTime> timeOf(const QInputEvent& event) const = 0;
};

} // namespace orvel
