#pragma once

class QRegion;
class QWindow;

namespace orvel {

// Which part of a window takes the mouse: a click anywhere else falls through
// to the windows below, as though the window were not there. Unlike a
// translucent window, this needs no compositing manager. PlatformLoader makes
// the one of the display server. Main thread: the requests go out on the
// application's own connection, in order with the windows' own.
class WindowInputShape {
public:
    virtual ~WindowInputShape() = default;

    // The region in the window's coordinates (device-independent pixels); an
    // empty region lets every click through.
    virtual void setInputRegion(QWindow& window, const QRegion& region) = 0;
    // The whole window takes the mouse again.
    virtual void resetInputRegion(QWindow& window) = 0;
};

} // namespace orvel
