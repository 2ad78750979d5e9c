#pragma once

#include "Platform/display/X11Connection.h"
#include "Platform/grab/ScreenGrabber.h"

#include <mutex>
#include <optional>

namespace orvel {

// Grabs the root window of a connection of its own. With the MIT shared
// memory extension the server writes the pixels straight into a segment that
// becomes the image's buffer, so nothing is copied; without it (a remote
// display) they come in the reply.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    X11ScreenGrabber();

    Result<QImage, ScreenGrabError> grab(const QRect& nativeRect) override;

private:
    Result<QImage, ScreenGrabError> grabShared(const QRect& area);
    Result<QImage, ScreenGrabError> grabInReply(const QRect& area);

    X11Connection m_connection;
    // The image format of the root window's pixels, when Qt has one for them.
    std::optional<QImage::Format> m_format;
    bool m_sharedMemory = false;
    std::mutex m_mutex;
};

} // namespace orvel
