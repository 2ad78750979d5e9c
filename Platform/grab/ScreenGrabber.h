#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <variant>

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

// The person said no where the desktop asks before it lets a program read the
// screen.
struct ScreenGrabCancelled {
    bool operator==(const ScreenGrabCancelled&) const = default;
};

// How a grab ended: with the pixels, with the reason it failed, or cancelled.
using ScreenGrabOutcome = std::variant<QImage, ScreenGrabError, ScreenGrabCancelled>;
using ScreenGrabCompletion = std::function<void(ScreenGrabOutcome)>;

// Reads the pixels that the display shows now, windows of every program
// included (this one's too: hide them first). Back ends come from the
// PlatformLoader. Safe to use from any thread.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // The pixels of the rectangle, in the display server's device pixels (see
    // ScreenCoordinates), clipped to the desktop; an image without an alpha
    // channel and with a device pixel ratio of 1.
    //
    // The completion runs exactly once. A back end that reads the screen
    // itself runs it before grab() returns, on the calling thread; one that
    // must ask the desktop first runs it later on the main thread, so whatever
    // the completion uses must then still be there, or be checked for.
    virtual void grab(const QRect& nativeRect, ScreenGrabCompletion completion) = 0;

    // Lets go of memory kept to make the next grab faster; the next grab
    // takes it again. Pictures already made keep their pixels.
    virtual void releaseKeptMemory() {}
};

} // namespace orvel
