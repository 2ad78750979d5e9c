#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace orvel::testing {

// Handles the events that come within the time, returning once some were
// handled or the time is up. A waiter that polls instead keeps a whole
// processor busy, taken from the threads whose work it waits for: on a loaded
// machine those (a background-priority queue above all) then wait for seconds.
// Work of another thread that ends without an event is seen within the time.
inline void processEventsWithin(std::chrono::milliseconds longest)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(longest);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the main event loop until the condition holds or the time is up;
// returns whether it held.
inline bool processEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        processEventsWithin(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs the main event loop for the given time.
inline void processEventsFor(std::chrono::milliseconds duration)
{
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired())
        processEventsWithin(std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime())));
}

} // namespace orvel::testing
