#include "app/annotationtools/filters/ImageFiltersRenderer.h"

#include "app/annotationtools/filters/FilterCanvasGeometry.h"
#include "app/core/utilities/Overloaded.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Annotations/render/layers/ImageBlur.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

QPainterPath imageShape(const QRect& imageRect, int cornerRadius)
{
    QPainterPath shape;
    if (cornerRadius > 0)
        shape.addRoundedRect(QRectF(imageRect), cornerRadius, cornerRadius);
    else
        shape.addRect(QRectF(imageRect));
    return shape;
}

void paintBackground(QPainter& painter, const FiltersRendererInput::Background& background, const QRect& canvas)
{
    using Background = FiltersRendererInput::Background;
    painter.save();
    std::visit(Overloaded{
                   [&](const Background::Image& fill) {
                       painter.setRenderHint(QPainter::SmoothPixmapTransform);
                       painter.drawImage(QRectF(canvas), fill.image);
                   },
                   [&](const Background::SolidColor& fill) { painter.fillRect(canvas, fill.color); },
                   [&](const Background::Gradient& fill) {
                       // Colours that are not colours make no gradient, and nothing is painted.
                       if (!fill.startColor.isValid() || !fill.endColor.isValid())
                           return;
                       // Bottom left to top right: in rows that grow downwards, the
                       // bottom is the canvas's height.
                       QLinearGradient gradient(QPointF(canvas.left(), canvas.bottom() + 1),
                                                QPointF(canvas.right() + 1, canvas.top()));
                       gradient.setColorAt(0, fill.startColor);
                       gradient.setColorAt(1, fill.endColor);
                       painter.fillRect(canvas, gradient);
                   },
               },
               background.fill);
    painter.restore();
}

// A shadow this soft or softer is blurred on a layer of fewer pixels and drawn
// back enlarged: a blur of at least this many layer pixels stays smooth when
// enlarged, and a large shadow takes a fraction of the time and memory.
constexpr int finestReducedBlur = 16;

// The shape softened by the blur in its colour, moved by the offset, then the
// shape itself in opaque black (the fill a fresh context starts with): under
// the image it is covered, through transparent pixels it shows.
void castShadow(QPainter& painter, const QPainterPath& shape, const FilterCanvasGeometry::ShadowPixels& shadow,
                const QRect& canvas)
{
    // Offsets are given y upwards; rows grow downwards.
    const QPoint offset(shadow.offset.x(), -shadow.offset.y());
    // The blur's three box passes of half the radius each spread a pixel by
    // one and a half radii; the layer holds that much around what shows.
    const int reach = int(std::ceil(1.5 * shadow.blur)) + 2;
    const QRect shown = canvas.translated(-offset).adjusted(-reach, -reach, reach, reach);
    const QRect area = shape.boundingRect().toAlignedRect().adjusted(-reach, -reach, reach, reach).intersected(shown);
    if (!area.isEmpty()) {
        const int reduction = std::max(1, shadow.blur / finestReducedBlur);
        const QSize layerSize((area.width() + reduction - 1) / reduction, (area.height() + reduction - 1) / reduction);
        QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            layerPainter.scale(1.0 / reduction, 1.0 / reduction);
            layerPainter.translate(-area.topLeft());
            layerPainter.fillPath(shape, shadow.color);
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, reduction > 1);
        painter.drawImage(QRectF(area.topLeft() + offset, QSizeF(layerSize) * reduction),
                          blurred(layer, qreal(shadow.blur) / reduction));
        painter.restore();
    }
    painter.fillPath(shape, Qt::black);
}

void drawImage(QPainter& painter, const QImage& image, const QRect& imageRect, const QPainterPath& shape,
               int cornerRadius)
{
    const bool stretched = imageRect.size() != image.size();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    if (cornerRadius <= 0) {
        painter.drawImage(QRectF(imageRect), image);
        return;
    }
    // Filling the rounded shape with the image keeps its rounded edge smooth,
    // which a clip would not.
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(imageRect.x(), imageRect.y())
                           .scale(qreal(imageRect.width()) / image.width(), qreal(imageRect.height()) / image.height()));
    painter.fillPath(shape, brush);
}

} // namespace

QString localizedDescription(ImageSocialEditorRendererError error)
{
    switch (error) {
    case ImageSocialEditorRendererError::cantGetCGImageFromImage:
        return Strings::text(QStringLiteral("filters_renderer_error_cantGetCGImage"));
    case ImageSocialEditorRendererError::colorSpaceIsIncorrect:
        return Strings::text(QStringLiteral("filters_renderer_error_colorSpaceIncorrect"));
    case ImageSocialEditorRendererError::cantCreateContextToGenerateImage:
        return Strings::text(QStringLiteral("filters_renderer_error_cantCreateContext"));
    case ImageSocialEditorRendererError::errorRenderingImage:
        return QStringLiteral("Error rendering image");
    }
    return {};
}

Result<QImage, ImageSocialEditorRendererError> ImageFiltersRenderer::render(const QImage& image,
                                                                          const FiltersRendererInput& input) const
{
    using Failure = Result<QImage, ImageSocialEditorRendererError>;
    if (image.isNull())
        return Failure::failure(ImageSocialEditorRendererError::cantGetCGImageFromImage);
    const std::optional<QSize> canvasSize = FilterCanvasGeometry::canvasSize(image.size(), input.paddings);
    if (!canvasSize)
        return Failure::failure(ImageSocialEditorRendererError::cantCreateContextToGenerateImage);
    QImage canvas(*canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return Failure::failure(ImageSocialEditorRendererError::cantCreateContextToGenerateImage);
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb));

    QPainter painter;
    if (!painter.begin(&canvas))
        return Failure::failure(ImageSocialEditorRendererError::errorRenderingImage);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect canvasRect = canvas.rect();
    const QRect imageRect = FilterCanvasGeometry::imageRect(canvas.size(), image.size());
    if (input.background)
        paintBackground(painter, *input.background, canvasRect);
    const int cornerRadius = FilterCanvasGeometry::cornerRadius(input.imageCornerRadius, imageRect);
    const QPainterPath shape = imageShape(imageRect, cornerRadius);
    for (const FiltersRendererInput::Shadow& shadow : input.shadows)
        castShadow(painter, shape, FilterCanvasGeometry::shadowPixels(shadow, imageRect), canvasRect);
    drawImage(painter, image, imageRect, shape, cornerRadius);
    if (!painter.end())
        return Failure::failure(ImageSocialEditorRendererError::errorRenderingImage);
    return Failure::success(std::move(canvas));
}

} // namespace orvel
