#pragma once

#include <QWindow>

#include <functional>
#include <vector>

namespace orvel {

// Tells when the screen shows what this program asked the display server
// for: the windows it hid are off the screen, and what it drew and shaped is
// on it. A grab taken after that shows none of what the program took away a
// moment before. PlatformLoader makes the one of the display server. Main
// thread.
class ScreenSettling {
public:
    using Settled = std::function<void()>;

    virtual ~ScreenSettling() = default;

    // Runs `settled` on the main thread, never inside the call, once the
    // server has carried out every request this program made before the call
    // and none of the windows is mapped any more: each is unmapped or gone.
    // Name only windows the program has hidden or destroyed, or the wait never
    // ends. Nothing runs once the object is gone.
    virtual void whenWindowsLeft(const std::vector<WId>& windows, Settled settled) = 0;
};

} // namespace orvel
