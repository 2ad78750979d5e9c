#pragma once

#include "app/core/utilities/ScreenshotHelper.h"
#include "app/library/ocr/RecognizedEmail.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

namespace orvel {

class PainterCanvas;

// Why an editor image could not be rendered.
enum class ImageCanvasRendererError {
    cantGetOriginalImageRepresentation,
    cantCreateContextToGenerateImage,
    cantCreateCGImageDestinationToSaveImage,
};

QString localizedDescription(ImageCanvasRendererError error);

// Renders an editor's result: the image at its pixel size, the annotation
// canvas scaled from its own size onto it, then black boxes over the e-mail
// addresses. Without state; any thread that owns the canvas.
class ImageCanvasRenderer {
public:
    using ImageResult = Result<QImage, ImageCanvasRendererError>;
    using DataResult = Result<QByteArray, ImageCanvasRendererError>;

    // The rendered bitmap, ARGB32 premultiplied, of the image's pixel size.
    static ImageResult renderImage(PainterCanvas& canvasLayer, const QImage& image,
                                   const QList<RecognizedEmail>& emails);
    // The rendering as PNG, tagged with the DPI (dots per inch, each axis its
    // own) when there is one and untagged otherwise.
    static DataResult render(PainterCanvas& canvasLayer, const QImage& image, std::optional<ImageDPI> dpi,
                             const QList<RecognizedEmail>& emails);
    // An address's place in an image of the size, in whole pixels.
    static QRect pixelRect(const QRectF& normalizedRect, const QSize& imageSize);
};

} // namespace orvel
