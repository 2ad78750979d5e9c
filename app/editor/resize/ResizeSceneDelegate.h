#pragma once

#include <QImage>

namespace orvel {

// Takes the result of the resize mode. Main thread.
class ResizeSceneDelegate {
public:
    virtual ~ResizeSceneDelegate() = default;

    // The edited image at its new size, with the bitmap's pixel width and
    // height. The panel stays up until the delegate ends the mode.
    virtual void resizeSceneDidResize(const QImage& image, int width, int height) = 0;
};

} // namespace orvel
