#pragma once

#include "Platform/core/Result.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace orvel {

enum class CropSceneProcessorError {
    // The picture to cut from is null.
    cantGetCGImageFromNSImage,
    // The rectangle is empty or leaves the picture.
    cantCropCGImage,
};

QString localizedDescription(CropSceneProcessorError error);

// Cuts a rectangle of pixels out of a picture. Keeps no state.
class CropSceneProcessor {
public:
    // The rectangle is in the picture's pixels, origin top left.
    Result<QImage, CropSceneProcessorError> crop(const QImage& image, const QRect& rect) const;
};

} // namespace orvel
