#pragma once

#include "Platform/reactive/Cancellable.h"

#include <QString>

#include <atomic>
#include <functional>

namespace orvel {

// Follows, through the application's notifications, whether the user is
// capturing: the capture scene is up, or on its way, or a recording runs. The handler runs on
// the posting thread after each change.
class CaptureActivity {
public:
    explicit CaptureActivity(std::function<void()> changed);

    bool isCapturing() const { return m_sceneShown || m_recording; }

private:
    void observe(const QString& name, std::atomic<bool>& flag, bool value);

    const std::function<void()> m_changed;
    std::atomic<bool> m_sceneShown = false;
    std::atomic<bool> m_recording = false;
    CancellableSet m_observers;
};

} // namespace orvel
