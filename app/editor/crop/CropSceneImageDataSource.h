#pragma once

#include <QImage>

namespace orvel {

// Gives the crop scene the picture to cut from. Main thread.
class CropSceneImageDataSource {
public:
    virtual ~CropSceneImageDataSource() = default;

    // The edited image with every annotation rendered in, at the image's full
    // pixel size; a null image when it cannot be rendered.
    virtual QImage renderedImage() = 0;
};

} // namespace orvel
