/*
 * Draws the source picture over a new transparent bitmap of the requested size, and reports a null
 * source or an unusable target as an error instead of returning a null image.
 */
#include "app/editor/resize/ResizeProcessor.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QColorSpace>
#include <QPainter>

namespace orvel {

QString localizedDescription(ResizeProcessorError error)
{
    switch (error) {
    case ResizeProcessorError::cantGetCGImageFromNSImage:
        return Strings::text(QStringLiteral("resize_processor_error_cantGetCGImage"));
    case ResizeProcessorError::cantInstantiateContextForResizing:
        return Strings::text(QStringLiteral("resize_processor_error_instantiateContext"));
    }
    return {};
}

Result<QImage, ResizeProcessorError> ResizeProcessor::resize(const QImage& image, int width, int height) const
{
    using R = Result<QImage, ResizeProcessorError>;
    if (image.isNull())
        return R::failure(ResizeProcessorError::cantGetCGImageFromNSImage);
    if (width <= 0 || height <= 0)
        return R::failure(ResizeProcessorError::cantInstantiateContextForResizing);
    // QImage does not throw when its memory can't be allocated; it becomes null, which the next
    // check turns into a failure.
    QImage resized(width, height, QImage::Format_ARGB32_Premultiplied);
    if (resized.isNull())
        return R::failure(ResizeProcessorError::cantInstantiateContextForResizing);
    resized.setColorSpace(image.colorSpace());
    // A new QImage holds uninitialised pixels. Without the fill, they would show through wherever
    // the source is transparent.
    resized.fill(Qt::transparent);

    QPainter painter(&resized);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image, QRectF(image.rect()));
    // The painter has to let go of the bitmap before it is moved into the result.
    painter.end();
    return R::success(std::move(resized));
}

} // namespace orvel
