#pragma once

#include <QSize>

namespace orvel {

class ResizeScene;

// Gives the resize scene the picture to resize. Main thread.
class ResizeSceneImageDataSource {
public:
    virtual ~ResizeSceneImageDataSource() = default;

    // Renders the edited image with its annotations and hands it at once, with
    // the two sizes, to scene.resize(image, width, height).
    virtual void provideRenderedImage(ResizeScene& scene, double width, double height) = 0;
    // The pixel size of the current image; (0, 0) when it has none.
    virtual QSize imagePixelSize() const = 0;
};

} // namespace orvel
