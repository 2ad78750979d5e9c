#pragma once

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorErrors.h"
#include "app/editor/ImageEditorService.h"

#include "Platform/core/Result.h"

#include <QImage>

#include <optional>

namespace orvel {

// The picture an editor shows, with the resolution it is shown at, if known;
// without one it is shown one image pixel per device pixel.
struct ImageEditorLoadedInput {
    QImage image;
    std::optional<ImageDPI> dpi;
};

// Loads what an editor opens. A file is read whole; its resolution is the
// given one, else the one it is tagged with. A fresh capture or a pin taken
// at more than one pixel per point is brought down to one pixel per point,
// and keeps the given resolution; a window's capture keeps its pixels and
// is shown at the screen's.
class ImageEditorImageSourceHandler {
public:
    static Result<ImageEditorLoadedInput, ImageEditorError> loadImage(const ImageEditorInputImageSource& source,
                                                                      ImageEditorMode mode, int scale,
                                                                      const ImageEditorImageDPIHelper& imageDPIHelper,
                                                                      const std::optional<ImageDPI>& imageDPI);
};

} // namespace orvel
