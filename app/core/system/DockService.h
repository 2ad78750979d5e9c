#pragma once

namespace orvel {

// Whether the application shows as an ordinary program (a taskbar entry while
// one of its ordinary windows is open) or only as its tray icon. Main thread.
class DockService {
public:
    enum class ActivationPolicy { accessory, regular };

    virtual ~DockService() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    // An ordinary window is about to be shown.
    virtual void showInDock() = 0;
    // The last ordinary window closed.
    virtual void hideFromDock() = 0;
};

} // namespace orvel
