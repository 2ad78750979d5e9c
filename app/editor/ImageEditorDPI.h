#pragma once

#include "app/core/utilities/ScreenshotHelper.h"


#include <optional>

class QImage;
class QScreen;

namespace orvel {

// The resolution of the screen an editor opens on.
class ImageEditorScreenDPIHelper {
public:
    virtual ~ImageEditorScreenDPIHelper() = default;
    virtual ImageDPI dpi(const ScreenMetrics& screen) const = 0;
};

// The screen's resolution as the screenshot helper reads it.
class ImageEditorScreenshotDPIHelper final : public ImageEditorScreenDPIHelper {
public:
    ImageDPI dpi(const ScreenMetrics& screen) const override { return ScreenshotHelper::dpi(screen); }
};

// The resolution an image file is tagged with.
class ImageEditorImageDPIHelper {
public:
    virtual ~ImageEditorImageDPIHelper() = default;
    // Of the image as read from its file.
    virtual std::optional<ImageDPI> dpi(const QImage& image) const = 0;
};

// Reads the resolution Qt's readers take from a file of any format (a PNG's
// physical pixel size, a JPEG's density, a BMP's pixels per metre), each axis
// on its own. Files store dots per metre, so a whole number of dots per inch
// comes back only nearly whole: a value within 0.05 of an integer is taken as
// that integer, any other as no resolution at all. A reader leaves an image
// whose file has none at Qt's default resolution, which therefore counts as
// none.
class ImageDPIHelper final : public ImageEditorImageDPIHelper {
public:
    std::optional<ImageDPI> dpi(const QImage& image) const override;

    // Dots per inch of that many dots per metre, when they make a whole number.
    static std::optional<int> dotsPerInch(quint32 dotsPerMetre);
};

} // namespace orvel
