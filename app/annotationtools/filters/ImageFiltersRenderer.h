#pragma once

#include "app/annotationtools/filters/FilterModel.h"

#include "Platform/core/Result.h"

#include <QImage>
#include <QString>

namespace orvel {

// Why an image could not be decorated.
enum class ImageSocialEditorRendererError {
    // The image has no pixels.
    cantGetCGImageFromImage,
    // The image's colours cannot be read. Every image falls back on sRGB here,
    // so the renderer does not raise it; it stays for callers that name every case.
    colorSpaceIsIncorrect,
    // The canvas has a side that is not positive or is too large, or cannot be allocated.
    cantCreateContextToGenerateImage,
    // The canvas could not be painted.
    errorRenderingImage,
};

QString localizedDescription(ImageSocialEditorRendererError error);

// Decorates one image as a FiltersRendererInput says: sizes the canvas from
// the paddings, centres the image on it, paints the background, casts the
// shadows and draws the image with its corners rounded. It keeps nothing
// between calls, so any thread may use it; the result is a premultiplied
// ARGB32 image in the source's colour space, its size in pixels.
class ImageFiltersRenderer {
public:
    Result<QImage, ImageSocialEditorRendererError> render(const QImage& image, const FiltersRendererInput& input) const;
};

} // namespace orvel
