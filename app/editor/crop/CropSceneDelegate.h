#pragma once

#include <QImage>
#include <QRect>

namespace orvel {

// Hears the crop mode of an editor come and go, and takes its result. Main
// thread.
class CropSceneDelegate {
public:
    virtual ~CropSceneDelegate() = default;

    // The crop area is about to cover the image.
    virtual void cropSceneDidStart() = 0;
    // The crop area is gone.
    virtual void cropSceneDidEnd() = 0;
    // The selected pixels of the edited image, annotations included, and the
    // rectangle they were cut from in image pixels (origin top left, within the
    // image). The crop mode stays on until the delegate calls finish().
    virtual void cropSceneDidCrop(const QImage& image, const QRect& rect) = 0;
};

} // namespace orvel
