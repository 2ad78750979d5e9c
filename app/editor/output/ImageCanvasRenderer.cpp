/*
 * Flattens a picture, the annotations on its canvas and black boxes over recognised addresses into
 * one bitmap of the picture's own pixel size, and can encode that bitmap as PNG. The PNG path
 * renders through the bitmap path first, then adds the resolution and encodes. Failures come back
 * as error values, for which a localised text can be looked up.
 */
#include "app/editor/output/ImageCanvasRenderer.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Annotations/render/canvas/PainterCanvas.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace orvel {

namespace {

constexpr qreal metresPerInch = 0.0254;

} // namespace

QString localizedDescription(ImageCanvasRendererError error)
{
    switch (error) {
    case ImageCanvasRendererError::cantGetOriginalImageRepresentation:
        return Strings::text(QStringLiteral("icr_error_cantGetOriginalImageRepresentation"));
    case ImageCanvasRendererError::cantCreateContextToGenerateImage:
        return Strings::text(QStringLiteral("icr_error_cantCreateContextToGenerateImage"));
    case ImageCanvasRendererError::cantCreateCGImageDestinationToSaveImage:
        return Strings::text(QStringLiteral("icr_error_cantCreateCGImageDestinationToSaveImage"));
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // when a new enumerator has no text.
    return {};
}

QRect ImageCanvasRenderer::pixelRect(const QRectF& normalizedRect, const QSize& imageSize)
{
    const QRectF rect(normalizedRect.x() * imageSize.width(), normalizedRect.y() * imageSize.height(),
                      normalizedRect.width() * imageSize.width(), normalizedRect.height() * imageSize.height());
    // Rounded outwards, so that no edge of a letter stays visible.
    const QPoint topLeft(int(std::floor(rect.left())), int(std::floor(rect.top())));
    const QPoint bottomRight(int(std::ceil(rect.right())), int(std::ceil(rect.bottom())));
    // QRect's corner constructor counts the bottom right pixel as inside, hence the minus one. On
    // a 200 by 100 image, x 0.101 and width 0.3 span 20.2 to 80.2, so columns 20 to 80 are
    // covered.
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

ImageCanvasRenderer::ImageResult ImageCanvasRenderer::renderImage(PainterCanvas& canvasLayer, const QImage& image,
                                                                  const QList<RecognizedEmail>& emails)
{
    if (image.isNull())
        return ImageResult::failure(ImageCanvasRendererError::cantGetOriginalImageRepresentation);
    const QSize pixels = image.size();
    QImage rendered(pixels, QImage::Format_ARGB32_Premultiplied);
    if (rendered.isNull())
        return ImageResult::failure(ImageCanvasRendererError::cantCreateContextToGenerateImage);
    rendered.fill(Qt::transparent);

    QPainter painter(&rendered);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QImage source = image;
    // With a ratio of 2 the painter would draw the picture at half its pixel size and leave the
    // rest transparent.
    source.setDevicePixelRatio(1);
    painter.drawImage(QPoint(0, 0), source);
    // Annotations must blend: in Source mode their transparent pixels would replace the picture's.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The canvas is as large as the view that shows the image; it is scaled
    // to the pixels, never the image to the canvas.
    painter.save();
    const QRectF bounds = canvasLayer.bounds();
    // A 400 by 300 canvas over an 800 by 600 image is scaled by 2. Fractions of a unit are cut off
    // before comparing, and an empty canvas skips the division by zero.
    if (int(bounds.width()) != pixels.width() || int(bounds.height()) != pixels.height()) {
        if (bounds.width() > 0 && bounds.height() > 0)
            painter.scale(pixels.width() / bounds.width(), pixels.height() / bounds.height());
    }
    canvasLayer.paint(painter);
    painter.restore();

    // Drawn last, so the boxes also cover annotations, and after the restore, because their
    // rectangles are in image pixels.
    for (const RecognizedEmail& email : emails)
        painter.fillRect(pixelRect(email.normalizedRect, pixels), Qt::black);
    // The painter must let go of the bitmap before it is moved out.
    painter.end();
    return ImageResult::success(std::move(rendered));
}

ImageCanvasRenderer::DataResult ImageCanvasRenderer::render(PainterCanvas& canvasLayer, const QImage& image,
                                                            std::optional<ImageDPI> dpi,
                                                            const QList<RecognizedEmail>& emails)
{
    ImageResult rendered = renderImage(canvasLayer, image, emails);
    if (!rendered)
        return DataResult::failure(rendered.error());
    QImage bitmap = std::move(rendered).value();
    // Dots per metre of -1 leave the PNG without a resolution.
    const auto dotsPerMetre = [](qreal dotsPerInch) { return int(std::lround(dotsPerInch / metresPerInch)); };
    // For example, 144 dots per inch become 5669 per metre, rounded from 5669.29.
    bitmap.setDotsPerMeterX(dpi ? dotsPerMetre(dpi->width) : -1);
    bitmap.setDotsPerMeterY(dpi ? dotsPerMetre(dpi->height) : -1);

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap))
        return DataResult::failure(ImageCanvasRendererError::cantCreateCGImageDestinationToSaveImage);
    return DataResult::success(std::move(data));
}

} // namespace orvel
