#pragma once

#include "Platform/core/Result.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

namespace orvel {

struct ScreenGrabError {
    enum class Kind {
        unsupportedDisplay,
        outsideScreen,
        unsupportedPixelFormat,
        serverError,
    };

    Kind kind = Kind::serverError;

    QString description() const;

    bool operator==(const ScreenGrabError&) const = default;
};

// Reads the pixels that the display shows now, windows of every program
// included (this one's too: hide them first). Safe to use from any thread.
class ScreenGrabber {
public:
    // The grabber of the running display server: X11 (Xwayland included);
    // elsewhere every grab fails as unsupportedDisplay.
    static std::unique_ptr<ScreenGrabber> createForDisplay();

    virtual ~ScreenGrabber() = default;

    // The pixels of the rectangle, in the display server's device pixels (see
    // ScreenCoordinates), clipped to the desktop; an image without an alpha
    // channel and with a device pixel ratio of 1.
    virtual Result<QImage, ScreenGrabError> grab(const QRect& nativeRect) = 0;
};

} // namespace orvel
