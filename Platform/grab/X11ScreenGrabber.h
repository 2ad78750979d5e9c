#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/core/Result.h"
#include "Platform/display/X11Connection.h"
#include "Platform/grab/ScreenGrabber.h"

#include <mutex>
#include <optional>

namespace orvel {

// Grabs the root window of a connection of its own. With the MIT shared
// memory extension the server writes the pixels straight into a segment that
// becomes the image's buffer, so nothing is copied; without it (a remote
// display) they come in the reply. Completes every grab at once.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    // The screenshot tools are clients of the same X server.
    static constexpr PlatformCapabilities capabilities = PlatformCapability::areaGrab
        | PlatformCapability::fullScreenGrab | PlatformCapability::interactiveSelection;

    X11ScreenGrabber();

    void grab(const QRect& nativeRect, ScreenGrabCompletion completion) override;

private:
    Result<QImage, ScreenGrabError> read(const QRect& nativeRect);
    Result<QImage, ScreenGrabError> grabShared(const QRect& area);
    Result<QImage, ScreenGrabError> grabInReply(const QRect& area);

    X11Connection m_connection;
    // The image format of the root window's pixels, when Qt has one for them.
    std::optional<QImage::Format> m_format;
    bool m_sharedMemory = false;
    std::mutex m_mutex;
};

} // namespace orvel
