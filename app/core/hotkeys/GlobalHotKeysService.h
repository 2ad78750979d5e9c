#pragma once

#include <functional>

namespace orvel {

// The desktop-wide shortcuts of the shortcut settings, live. Six of them run
// actions their owner sets; the full-screen capture the service runs itself.
// Main thread.
class GlobalHotKeysService {
public:
    // The shortcuts whose action the owner sets, each named after the
    // shortcut's tap event.
    enum class TapEvent {
        screenCapture,
        windowCapture,
        windowRecord,
        toggleMenuBar,
        capturePreviousArea,
        selectScreenArea,
    };
    using Action = std::function<void()>;
    // Runs a capture that reads the screen once the owner's own windows have
    // left it.
    using ScreenClearing = std::function<void(const Action& capture)>;

    virtual ~GlobalHotKeysService() = default;

    // Replaces every registration by the shortcuts stored now.
    virtual void registerHotKeys() = 0;
    // Lets every key go until the next registration.
    virtual void unregisterHotKeys() = 0;
    // True from a registration until the next unregistration.
    virtual bool hotKeysEnabled() const = 0;

    virtual void setTapEvent(TapEvent event, Action action) = 0;
    // What the full-screen capture waits for; without it the capture reads
    // the screen at once.
    virtual void setScreenClearing(ScreenClearing clearing) = 0;
};

} // namespace orvel
