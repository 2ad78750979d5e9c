/*
 * Cuts a rectangle out of an image and gives back either the new picture or an error that names
 * the step that failed. The checks run before the copy, and localizedDescription turns the error
 * into text for the user.
 */
#include "app/editor/crop/CropSceneProcessor.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

// Looks the text up by key; a value outside the enum falls past the switch and gives an empty
// string.
QString localizedDescription(CropSceneProcessorError error)
{
    switch (error) {
    case CropSceneProcessorError::cantGetCGImageFromNSImage:
        return Strings::text(QStringLiteral("cropsceneprocessor_cantGetCGImage"));
    case CropSceneProcessorError::cantCropCGImage:
        return Strings::text(QStringLiteral("cropsceneprocessor_cantCropCGImage"));
    }
    return {};
}

Result<QImage, CropSceneProcessorError> CropSceneProcessor::crop(const QImage& image, const QRect& rect) const
{
    using R = Result<QImage, CropSceneProcessorError>;
    if (image.isNull())
        return R::failure(CropSceneProcessorError::cantGetCGImageFromNSImage);
    // QImage::copy would fill the parts outside the picture with blank pixels instead of failing,
    // so such rectangles are turned away here. In a picture 200 wide, x 150 with width 50 passes
    // and x 151 with width 50 fails.
    if (rect.isEmpty() || !image.rect().contains(rect))
        return R::failure(CropSceneProcessorError::cantCropCGImage);
    QImage cut = image.copy(rect);
    // The rectangle is known to be good here, so a null copy means the new picture could not be
    // allocated.
    if (cut.isNull())
        return R::failure(CropSceneProcessorError::cantCropCGImage);
    // The cut is its own picture from here on, at one pixel per point.
    cut.setDevicePixelRatio(1);
    return R::success(std::move(cut));
}

} // namespace orvel
