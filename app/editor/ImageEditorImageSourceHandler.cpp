#include "app/editor/ImageEditorImageSourceHandler.h"

#include "app/editor/BusyPointer.h"
#include "app/editor/resize/ResizeProcessor.h"

#include "OrvelUI/images/PictureFiles.h"
#include "OrvelUI/images/PictureMemory.h"

#include <QFile>

namespace orvel {

namespace {

using Loaded = Result<ImageEditorLoadedInput, ImageEditorError>;

// From about this many pixels a picture takes long enough to read to be
// noticed: a 12000 × 12000 one takes seconds, while the pointer shows it.
constexpr qint64 kSlowlyReadPixels = 16'000'000;

Loaded loadFile(const QUrl& url, const ImageEditorImageDPIHelper& imageDPIHelper,
                const std::optional<ImageDPI>& imageDPI)
{
    const QString path = url.toLocalFile();
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return Loaded::failure(ImageEditorError::from(ImageInputResultError::cantGetDataFromImageURL(url)));
    // A picture larger than the machine holds is told so before its pixels are read.
    std::optional<QSize> tooLarge;
    const std::optional<QImage> image =
        PictureFiles::readTrustingName(path, [&](QImageReader& reader) -> std::optional<QImage> {
            const QSize pixels = reader.size();
            if (pixels.isValid() && !PictureMemory::fits(pixels)) {
                tooLarge = pixels;
                return std::nullopt;
            }
            std::optional<BusyPointer> busy;
            if (pixels.isValid() && qint64(pixels.width()) * pixels.height() >= kSlowlyReadPixels)
                busy.emplace();
            if (QImage read = reader.read(); !read.isNull())
                return read;
            return std::nullopt;
        });
    if (tooLarge)
        return Loaded::failure(ImageEditorError::from(ImageInputResultError::pictureTooLarge(url, *tooLarge)));
    if (!image)
        return Loaded::failure(ImageEditorError::from(ImageInputResultError::cantGetImageFromURLData(url)));
    return Loaded::success({*image, imageDPI ? imageDPI : imageDPIHelper.dpi(*image)});
}

bool takenAtScreenDensity(ImageEditorMode mode)
{
    return mode == ImageEditorMode::pinnedWindow || mode == ImageEditorMode::captureScreenshot;
}

Loaded loadPicture(const QImage& picture, ImageEditorMode mode, int scale, const std::optional<ImageDPI>& imageDPI)
{
    if (picture.isNull())
        return Loaded::failure(ImageEditorError::from(ImageInputResultError::cantCreateCGImageFromImage()));
    if (scale <= 1)
        return Loaded::success({picture, imageDPI});
    // A window's capture keeps the screen's device pixels, where the given
    // resolution is that of a capture brought down to one pixel per point:
    // it would show the window scale times as large as it was. Without one,
    // the picture is shown one pixel per device pixel, at the window's size.
    if (mode == ImageEditorMode::capturedWindow)
        return Loaded::success({picture, std::nullopt});
    if (!takenAtScreenDensity(mode))
        return Loaded::success({picture, imageDPI});
    const auto reduced = ResizeProcessor().resize(picture, picture.width() / scale, picture.height() / scale);
    if (!reduced)
        return Loaded::failure(ImageEditorError::other(localizedDescription(reduced.error())));
    return Loaded::success({reduced.value(), imageDPI});
}

} // namespace

Loaded ImageEditorImageSourceHandler::loadImage(const ImageEditorInputImageSource& source, ImageEditorMode mode,
                                                int scale, const ImageEditorImageDPIHelper& imageDPIHelper,
                                                const std::optional<ImageDPI>& imageDPI)
{
    if (const auto* url = std::get_if<QUrl>(&source.content))
        return loadFile(*url, imageDPIHelper, imageDPI);
    return loadPicture(std::get<QImage>(source.content), mode, scale, imageDPI);
}

} // namespace orvel
